/*
 * Turns the named script forms into HudCommands. A create line fills a default-constructed record
 * from FIELD=VALUE words, using a table of names and member pointers for each record, and then
 * calls the record's Build. An updater or item line looks up its sub-command name in a table of
 * byte codes and appends KIND:VALUE arguments. Every value goes through the command_text parser as
 * a KIND:VALUE string. The same tables feed NamedCommandHelp, so a name added to a table is both
 * accepted and listed.
 */
#include "tracker/named_commands.h"

#include <variant>

#include "tracker/command_builder.h"
#include "tracker/command_text.h"

namespace {

// One field of a create record: its name in scripts and its member.
template <class Record>
struct Field {
  const char* name;
  // The pointer type held here picks the SetField overload in FillRecord's std::visit, so a member
  // can be listed only if its type is one of these alternatives.
  std::variant<std::string Record::*, uint32_t Record::*, int32_t Record::*, bool Record::*, double Record::*,
               std::vector<uint32_t> Record::*>
      member;
};

// Lookup scans the whole table by name, so the order only shapes the help text. The id has no
// entry because ParseCreate sets it from the word after the kind.
const Field<CreateText> kTextFields[] = {
    {"suffix", &CreateText::suffix},
    {"prefix", &CreateText::prefix},
    {"textColour", &CreateText::textColour},
    {"backgroundColour", &CreateText::backgroundColour},
    {"noBackground", &CreateText::noBackground},
    {"pointSize", &CreateText::pointSize},
    {"family", &CreateText::family},
    {"style", &CreateText::style},
    {"weight", &CreateText::weight},
    {"underlined", &CreateText::underlined},
    {"face", &CreateText::face},
    {"text", &CreateText::text},
    {"prefixUsesTextColour", &CreateText::prefixUsesTextColour},
    {"prefixColour", &CreateText::prefixColour},
    {"name", &CreateText::name},
    {"suffixUsesTextColour", &CreateText::suffixUsesTextColour},
    {"suffixColour", &CreateText::suffixColour},
    {"alignment", &CreateText::alignment},
    {"columnSpan", &CreateText::columnSpan},
};

const Field<CreateGroup> kGroupFields[] = {
    {"name", &CreateGroup::name},
    {"layout", &CreateGroup::layout},
    {"spacing", &CreateGroup::spacing},
    {"opacity", &CreateGroup::opacity},
    {"backgroundColour", &CreateGroup::backgroundColour},
    {"separator", &CreateGroup::separator},
    {"separatorColour", &CreateGroup::separatorColour},
    {"flags", &CreateGroup::flags},
    {"members", &CreateGroup::members},
};

// The key comes from the word after create updater, so it has no entry here.
const Field<CreateUpdater> kUpdaterFields[] = {
    {"tableWindow", &CreateUpdater::tableWindow},
    {"profile", &CreateUpdater::profile},
    {"profiles", &CreateUpdater::profiles},
    {"baseWidth", &CreateUpdater::baseWidth},
    {"baseHeight", &CreateUpdater::baseHeight},
    {"menuBits", &CreateUpdater::menuBits},
    {"flags", &CreateUpdater::flags},
};

// name is matched exactly against the third word of an updater or item line, and value becomes the
// sub-command byte given to MakeHudCommand.
struct SubName {
  const char* name;
  uint8_t value;
};

const SubName kUpdaterSubs[] = {
    {"create", HCMD_WUP_CREATE},     {"destroy", HCMD_WUP_DESTROY},       {"redraw", HCMD_WUP_REDRAW},
    {"additem", HCMD_WUP_ADDITEM},   {"removeitem", HCMD_WUP_REMOVEITEM}, {"showitem", HCMD_WUP_SHOWITEM},
    {"hideitem", HCMD_WUP_HIDEITEM}, {"showhud", HCMD_WUP_SHOWHUD},       {"profile", HCMD_WUP_PROFILE},
    {"menupos", HCMD_WUP_MENUPOS},   {"mucked", HCMD_WUP_MUCKED},         {"lasthand", HCMD_WUP_LASTHAND},
    {"tseladd", HCMD_WUP_TSELADD},   {"tselremove", HCMD_WUP_TSELREMOVE}, {"tselrefresh", HCMD_WUP_TSELREFRESH},
    {"msgtext", HCMD_WUP_MSGTEXT},   {"msgpos", HCMD_WUP_MSGPOS},         {"msgcolours", HCMD_WUP_MSGCOLOURS},
    {"msgsize", HCMD_WUP_MSGSIZE},   {"popupimg", HCMD_WUP_POPUPIMG},
};

const SubName kItemSubs[] = {
    {"create", ITEM_CMD_CREATE}, {"empty", ITEM_CMD_EMPTY},         {"position", ITEM_CMD_POSITION},
    {"text", ITEM_CMD_TEXT},     {"add_child", ITEM_CMD_ADD_CHILD}, {"add_child_row", ITEM_CMD_ADD_CHILD_ROW},
    {"select", ITEM_CMD_SELECT}, {"player", ITEM_CMD_PLAYER},       {"tooltip", ITEM_CMD_TOOLTIP},
    {"cards", ITEM_CMD_CARDS},   {"note_data", ITEM_CMD_NOTE_DATA},
};

// One typed value, read through the KIND:VALUE parser so both forms accept
// the same numbers and escapes.
bool ParseTyped(char kind, const std::string& value, HudCommandArg* arg, std::string* error) {
  // For example, kind 'u' with value 0xFF becomes the text u:0xFF.
  return ParseArgumentText(std::string(1, kind) + ":" + value, arg, error);
}

bool SetField(std::string* field, const std::string& value, std::string* error) {
  // A value that does not start with a double quote, an empty one included, is stored as it
  // stands. Only a leading quote sends it through the s: parser with its escapes.
  if (value.empty() || value.front() != '"') {
    *field = value;
    return true;
  }
  HudCommandArg arg;
  if (!ParseTyped('s', value, &arg, error)) return false;
  *field = arg.text;
  return true;
}

bool SetField(uint32_t* field, const std::string& value, std::string* error) {
  HudCommandArg arg;
  if (!ParseTyped('u', value, &arg, error)) return false;
  *field = arg.u;
  return true;
}

bool SetField(int32_t* field, const std::string& value, std::string* error) {
  HudCommandArg arg;
  if (!ParseTyped('i', value, &arg, error)) return false;
  *field = arg.i;
  return true;
}

bool SetField(bool* field, const std::string& value, std::string* error) {
  HudCommandArg arg;
  if (!ParseTyped('b', value, &arg, error)) return false;
  *field = arg.b;
  return true;
}

bool SetField(double* field, const std::string& value, std::string* error) {
  HudCommandArg arg;
  if (!ParseTyped('d', value, &arg, error)) return false;
  *field = arg.d;
  return true;
}

bool SetField(std::vector<uint32_t>* field, const std::string& value, std::string* error) {
  // Clearing first means a repeated members= replaces the list rather than extending it. An empty
  // value leaves the list empty.
  field->clear();
  size_t start = 0;
  // Each comma-separated piece is read as a uint32, so 1,0x2,3 gives {1, 2, 3}. A trailing comma
  // adds nothing, while an empty piece between two commas is handed to the u: parser.
  while (start < value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    uint32_t id = 0;
    if (!SetField(&id, value.substr(start, comma - start), error)) return false;
    field->push_back(id);
    start = comma + 1;
  }
  return true;
}

template <class Record, size_t N>
bool FillRecord(Record* record, const Field<Record> (&fields)[N], const std::vector<std::string>& words, size_t first,
                std::string* error) {
  // Each word is split at its first '=', so a value may itself contain '='. A field named twice
  // keeps its last value, and when no break is taken the last table entry with that name wins.
  for (size_t i = first; i < words.size(); ++i) {
    const std::string& word = words[i];
    const size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) {
      *error = "expected FIELD=VALUE, got: " + word;
      return false;
    }
    const std::string name = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    const Field<Record>* field = nullptr;
    for (const Field<Record>& f : fields)
      if (name == f.name) field = &f;
    if (!field) {
      *error = "unknown field: " + name + " (see --help)";
      return false;
    }
    // &(record->*member) has the member's own type, which selects the matching SetField overload
    // at compile time.
    const bool ok = std::visit([&](auto member) { return SetField(&(record->*member), value, error); }, field->member);
    if (!ok) {
      *error = name + ": " + *error;
      return false;
    }
  }
  return true;
}

template <size_t N>
const SubName* FindSub(const SubName (&subs)[N], const std::string& name) {
  for (const SubName& sub : subs)
    if (name == sub.name) return &sub;
  return nullptr;
}

bool ParseId(const std::vector<std::string>& words, size_t index, uint32_t* id, std::string* error) {
  // The message names words[index - 1], so callers pass an index of 1 or more. ParseNamedCommand
  // reaches index 2 only once words[1] exists.
  if (index >= words.size()) {
    *error = "missing id after " + words[index - 1] + " (see --help)";
    return false;
  }
  return SetField(id, words[index], error);
}

template <class Record, size_t N>
bool ParseCreate(Record record, uint32_t Record::*id, const Field<Record> (&fields)[N],
                 const std::vector<std::string>& words, HudCommand* command, std::string* error) {
  // Fields that are not named keep the record's defaults. The id or key is read from words[2], and
  // FIELD=VALUE words start at index 3.
  if (!ParseId(words, 2, &(record.*id), error) || !FillRecord(&record, fields, words, 3, error)) return false;
  *command = record.Build();
  return true;
}

template <size_t N>
bool ParseSubCommand(int32_t code, const SubName (&subs)[N], const std::vector<std::string>& words, HudCommand* command,
                     std::string* error) {
  // For example, item 100 position d:-0.6 d:0.45 gives MakeHudCommand(HUD_CMD_ITEM,
  // ITEM_CMD_POSITION, 100), followed by two double arguments.
  uint32_t id = 0;
  if (!ParseId(words, 1, &id, error)) return false;
  if (words.size() < 3) {
    *error = "missing sub-command after " + words[0] + " " + words[1] + " (see --help)";
    return false;
  }
  const SubName* sub = FindSub(subs, words[2]);
  if (!sub) {
    *error = "unknown " + words[0] + " sub-command: " + words[2] + " (see --help)";
    return false;
  }
  *command = MakeHudCommand(code, sub->value, id);
  for (size_t i = 3; i < words.size(); ++i) {
    if (!ParseArgumentsText(words[i], command, error)) return false;
  }
  return true;
}

// Names separated by blanks, wrapped into lines of help text.
template <class Row, size_t N>
std::string NameList(const Row (&rows)[N]) {
  std::string out;
  size_t line = 0;
  for (const Row& row : rows) {
    const std::string name = row.name;
    // line counts the characters after the six-space indent. With 70 used, a 3-letter name needs
    // 70+1+3=74 > 72 and starts a new line. The first name on a line is never wrapped, however
    // long it is.
    if (line > 0 && line + 1 + name.size() > 72) {
      out += "\n      ";
      line = 0;
    } else if (line > 0) {
      out += ' ';
      ++line;
    }
    out += name;
    line += name.size();
  }
  return out;
}

}  // namespace

bool IsNamedCommand(const std::string& verb) { return verb == "create" || verb == "updater" || verb == "item"; }

bool ParseNamedCommand(const std::vector<std::string>& words, HudCommand* command, std::string* error) {
  if (words.empty() || !IsNamedCommand(words[0])) {
    *error = "not a named form";
    return false;
  }
  // A first word of updater is a sub-command line. create updater, checked below, builds a record
  // instead.
  if (words[0] == "updater") return ParseSubCommand(HUD_CMD_UPDATER, kUpdaterSubs, words, command, error);
  if (words[0] == "item") return ParseSubCommand(HUD_CMD_ITEM, kItemSubs, words, command, error);
  // A bare create leaves kind empty and reaches the error.
  const std::string kind = words.size() > 1 ? words[1] : "";
  if (kind == "text") return ParseCreate(CreateText{}, &CreateText::id, kTextFields, words, command, error);
  if (kind == "group") return ParseCreate(CreateGroup{}, &CreateGroup::id, kGroupFields, words, command, error);
  if (kind == "updater")
    return ParseCreate(CreateUpdater{}, &CreateUpdater::key, kUpdaterFields, words, command, error);
  *error = "create what? text, group or updater, got: " + kind;
  return false;
}

std::string NamedCommandHelp() {
  return "  create text ID [FIELD=VALUE...]      create a text item; fields:\n      " + NameList(kTextFields) +
         "\n  create group ID [FIELD=VALUE...]     create a group item; fields:\n      " + NameList(kGroupFields) +
         "\n      (members=1,2,3: the member item ids)"
         "\n  create updater KEY [FIELD=VALUE...]  create the HUD of a table; fields:\n      " +
         NameList(kUpdaterFields) +
         "\n  updater KEY SUB [ARG...]             a window-updater sub-command (code 4):\n      " +
         NameList(kUpdaterSubs) + "\n  item ID SUB [ARG...]                 an item sub-command (code 5):\n      " +
         NameList(kItemSubs) +
         "\n  Fields left out keep their defaults (a white bold 10-point text, a row group on a\n"
         "  dark panel, a Default profile over an 800 x 600 layout). VALUEs are numbers\n"
         "  (colours 0xAARRGGBB), 0/1/true/false, or text: one word or \"quoted\".\n";
}
