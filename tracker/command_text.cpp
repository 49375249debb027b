/*
 * Converts HUD commands to and from a one-line text form. Parsing first splits a line into
 * blank-separated words with SplitWords, keeping quoted strings whole. ParseArgumentText then
 * turns each KIND:VALUE word into a typed argument, using the number and string helpers above it.
 * ParseCommandText adds the leading "cmd CODE". Formatting runs the other way, writing each
 * argument in a form those parsers read back: Quote escapes strings and doubles get their shortest
 * round-trip text.
 */
#include "tracker/command_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns -1 for any non-hex character, so the caller can reject a bad or short \x sequence with
// one check.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The body of a quoted string, escapes resolved. `quoted` includes the quotes.
bool Unquote(std::string_view quoted, char quote, std::string* out, std::string* error) {
  // Both ends must be the given quote character. A single quote character, with size 1, counts as
  // unquoted.
  if (quoted.size() < 2 || quoted.front() != quote || quoted.back() != quote) {
    *error = "expected a quoted value: " + std::string(quoted);
    return false;
  }
  out->clear();
  std::string_view body = quoted.substr(1, quoted.size() - 2);
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c != '\\') {
      // An unescaped quote inside the body would have ended the string, so it is refused rather
      // than kept.
      if (c == quote) {
        *error = "unescaped quote inside " + std::string(quoted);
        return false;
      }
      out->push_back(c);
      continue;
    }
    // The backslash is consumed here, and i now points at the escape letter.
    if (++i >= body.size()) {
      *error = "escape at the end of " + std::string(quoted);
      return false;
    }
    switch (body[i]) {
      case 'n': out->push_back('\n'); break;
      case 'r': out->push_back('\r'); break;
      case 't': out->push_back('\t'); break;
      case '\\': out->push_back('\\'); break;
      case '"': out->push_back('"'); break;
      case '\'': out->push_back('\''); break;
      case 'x': {
        // Bounds are checked before reading, so \x with fewer than two characters after it fails.
        // Example: \x4F gives 4*16+15 = 79, and i then moves past both digits.
        int hi = i + 1 < body.size() ? HexDigit(body[i + 1]) : -1;
        int lo = i + 2 < body.size() ? HexDigit(body[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          *error = "\\x needs two hex digits in " + std::string(quoted);
          return false;
        }
        out->push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        break;
      }
      default: *error = std::string("unknown escape \\") + body[i] + " in " + std::string(quoted); return false;
    }
  }
  return true;
}

template <class T>
bool ParseInteger(std::string_view text, T* value, int base = 10) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // Only decimal accepts a leading plus, which from_chars alone would refuse. A lone "+" leaves
  // first == last and fails below.
  if (base == 10 && first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, *value, base);
  // The whole text must be consumed and must not be empty. Out-of-range input makes from_chars
  // report an error, so "4294967296" fails for uint32.
  return ec == std::errc() && end == last && first != last;
}

bool ParseUnsigned32(std::string_view text, uint32_t* value) {
  // Exactly "0x" has size 2, so it falls through to the decimal path and fails there.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return ParseInteger(text.substr(2), value, 16);
  // A minus sign is refused outright for unsigned input.
  if (!text.empty() && text[0] == '-') return false;
  return ParseInteger(text, value);
}

std::string FormatDouble(double value) {
  char buffer[64];
  // to_chars without a format writes the shortest text that reads back to the same double, so 0.5
  // gives "0.5".
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "nan";
  return std::string(buffer, end);
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Other control bytes and DEL become \xHH in upper case, which Unquote reads back. Bytes
        // 0x80 and above pass through unchanged, so UTF-8 text stays as it is.
        if (c < 0x20 || c == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

bool SplitWords(std::string_view line, std::vector<std::string>* words, std::string* error) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string word;
    char quote = 0;
    // A word runs until a blank outside quotes. A quote may open mid-word, so s:"two words" stays
    // one word: cmd 5 s:"two words" splits into cmd, 5 and s:"two words".
    while (i < line.size() && (quote != 0 || !IsBlank(line[i]))) {
      char c = line[i];
      word.push_back(c);
      // Inside quotes, a backslash and the character after it are copied together, so an escaped
      // quote does not close the string. The escapes themselves are resolved later by Unquote.
      if (quote != 0 && c == '\\' && i + 1 < line.size()) {
        word.push_back(line[++i]);
      } else if (quote != 0 && c == quote) {
        quote = 0;
      } else if (quote == 0 && (c == '"' || c == '\'')) {
        quote = c;
      }
      ++i;
    }
    // The line ended with a quote still open. A blank or empty line never gets here: it yields no
    // words and returns true.
    if (quote != 0) {
      *error = "unclosed quote in: " + word;
      return false;
    }
    words->push_back(std::move(word));
  }
  return true;
}

bool ParseArgumentText(std::string_view text, HudCommandArg* arg, std::string* error) {
  // The size test comes first so that text[1] is in range, and a lone kind letter without a colon
  // fails.
  if (text.size() < 2 || text[1] != ':') {
    *error = "an argument is KIND:VALUE (b y i u d s B), got: " + std::string(text);
    return false;
  }
  char kind = text[0];
  std::string_view value = text.substr(2);
  auto bad = [&](const char* what) {
    *error = std::string("bad ") + what + " value: " + std::string(text);
    return false;
  };
  switch (kind) {
    case 'b':
      if (value == "1" || value == "true")
        *arg = HudCommandArg::Bool(true);
      else if (value == "0" || value == "false")
        *arg = HudCommandArg::Bool(false);
      else
        return bad("bool");
      return true;
    case 'y': {
      unsigned number = 0;
      if (!value.empty() && value.front() == '\'') {
        std::string ch;
        if (!Unquote(value, '\'', &ch, error)) return false;
        // A quoted byte must unquote to exactly one byte, so a multi-byte UTF-8 character fails.
        if (ch.size() != 1) return bad("byte");
        number = static_cast<unsigned char>(ch[0]);
      } else if (!ParseInteger(value, &number) || number > 255) {
        return bad("byte");
      }
      *arg = HudCommandArg::Byte(static_cast<uint8_t>(number));
      return true;
    }
    case 'i': {
      int32_t number = 0;
      if (!ParseInteger(value, &number)) return bad("int32");
      *arg = HudCommandArg::Int(number);
      return true;
    }
    case 'u': {
      uint32_t number = 0;
      if (!ParseUnsigned32(value, &number)) return bad("uint32");
      *arg = HudCommandArg::UInt(number);
      return true;
    }
    case 'd': {
      double number = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
      // from_chars accepts inf and nan, which matches what FormatDouble writes for them. Trailing
      // characters or an empty value fail.
      if (ec != std::errc() || end != value.data() + value.size() || value.empty()) return bad("double");
      *arg = HudCommandArg::Double(number);
      return true;
    }
    case 's': {
      std::string bytes;
      if (!Unquote(value, '"', &bytes, error)) return false;
      *arg = HudCommandArg::Utf8(bytes);
      return true;
    }
    case 'B': {
      unsigned tag = 0;
      // Tags 1 to 6 are the kinds that carry values, so a bare tag may only be 0 or 7 to 255.
      if (!ParseInteger(value, &tag) || tag > 255 || (tag >= 1 && tag <= 6)) return bad("bare tag (0 or 7..255)");
      *arg = HudCommandArg::Valueless(static_cast<uint8_t>(tag));
      return true;
    }
    default:
      *error = std::string("unknown argument kind '") + kind + "' (b y i u d s B): " + std::string(text);
      return false;
  }
}

namespace {

// Parse each word as an argument and append it to the command.
bool AddArgumentWords(const std::string* first, const std::string* last, HudCommand* command, std::string* error) {
  for (const std::string* word = first; word != last; ++word) {
    HudCommandArg arg;
    if (!ParseArgumentText(*word, &arg, error)) return false;
    // The command may refuse an argument. Arguments from earlier words stay added.
    if (!command->AddArg(std::move(arg))) {
      *error = "argument refused (not valid UTF-8, or too many): " + *word;
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseArgumentsText(std::string_view text, HudCommand* command, std::string* error) {
  std::vector<std::string> words;
  if (!SplitWords(text, &words, error)) return false;
  // Unlike ParseCommandText, this appends straight to the caller's command, so on failure the
  // arguments before the bad word remain in it.
  return AddArgumentWords(words.data(), words.data() + words.size(), command, error);
}

bool ParseCommandText(std::string_view line, HudCommand* command, std::string* error) {
  std::vector<std::string> words;
  if (!SplitWords(line, &words, error)) return false;
  if (words.size() < 2 || words[0] != "cmd") {
    *error = "expected: cmd CODE ARG...";
    return false;
  }
  unsigned code = 0;
  if (!ParseInteger(std::string_view(words[1]), &code) || code > 255) {
    *error = "command code must be 0..255: " + words[1];
    return false;
  }
  // Built in a local and moved out only on success, so a failing line leaves *command unchanged.
  HudCommand parsed(static_cast<int32_t>(code));
  if (!AddArgumentWords(words.data() + 2, words.data() + words.size(), &parsed, error)) return false;
  *command = std::move(parsed);
  return true;
}

std::string FormatArgumentText(const HudCommandArg& arg) {
  switch (arg.tag) {
    case HUD_ARG_BOOL: return arg.b ? "b:1" : "b:0";
    case HUD_ARG_BYTE: return "y:" + std::to_string(arg.byte);
    case HUD_ARG_INT: return "i:" + std::to_string(arg.i);
    case HUD_ARG_UINT: return "u:" + std::to_string(arg.u);
    case HUD_ARG_DOUBLE: return "d:" + FormatDouble(arg.d);
    case HUD_ARG_STRING: return "s:" + Quote(arg.text);
    // Every tag other than the six valued ones is written as a bare tag, the same range the B kind
    // parses.
    default: return "B:" + std::to_string(arg.tag);
  }
}

std::string FormatCommandText(const HudCommand& command) {
  // Only the low byte of the code is printed, which is the range ParseCommandText accepts.
  std::string line = "cmd " + std::to_string(command.Code() & 0xFF);
  for (const HudCommandArg& arg : command.Args()) {
    line += ' ';
    line += FormatArgumentText(arg);
  }
  return line;
}
