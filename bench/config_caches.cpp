// Costs of the configuration file and the font and image caches: an INI read
// (the file is read from disk on every call), an INI write (a whole new file
// put in place), and cache hits among a realistic number of entries.

#include <benchmark/benchmark.h>
#include <wx/image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/bitmap_manager.h"
#include "core/config.h"
#include "core/font_cache.h"
#include "core/tracker_options.h"
#include "platform/ini_file.h"

namespace {

// A configuration file of a few sections and 60 keys, in the temporary folder.
std::string MakeIniFile() {
  std::string path = (std::filesystem::temp_directory_path() / "bench_config.ini").string();
  std::ofstream out(path, std::ios::binary);
  for (int s = 0; s < 6; ++s) {
    out << "[Section" << s << "]\r\n";
    for (int k = 0; k < 10; ++k) out << "Key" << k << "=" << s * 100 + k << "\r\n";
    out << "\r\n";
  }
  return path;
}

void BM_ReadConfigInt(benchmark::State& state) {
  const std::string path = MakeIniFile();
  SetConfigFile(wxString::FromUTF8(path));
  for (auto _ : state) benchmark::DoNotOptimize(ReadConfigInt("Section5", "Key9", 0));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadConfigInt);

void BM_WriteConfigInt(benchmark::State& state) {
  const std::string path = MakeIniFile();
  SetConfigFile(wxString::FromUTF8(path));
  int value = 0;
  for (auto _ : state) WriteConfigInt("Section3", "Key4", ++value);
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteConfigInt)->Unit(benchmark::kMicrosecond);

void BM_FontCacheHit(benchmark::State& state) {
  FontCache& cache = FontCache::Instance();
  cache.Clear();
  // 40 fonts as a busy HUD might hold: sizes 6 to 15 in four styles.
  for (int size = 6; size < 16; ++size) {
    for (int weight : {wxFONTWEIGHT_NORMAL, wxFONTWEIGHT_BOLD}) {
      for (bool underline : {false, true}) {
        cache.GetFont(size, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight, underline, "DejaVu Sans",
                      font_faces::FaceOrigin::kTracker);
      }
    }
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.GetFont(15, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, true,
                                           "DejaVu Sans", font_faces::FaceOrigin::kTracker));
  }
  cache.Clear();
}
BENCHMARK(BM_FontCacheHit);

void BM_BitmapCacheHit(benchmark::State& state) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "bench_images";
  std::filesystem::create_directories(root / "Images" / "Icons");
  // 100 small images, the size of HUD icons.
  for (int i = 0; i < 100; ++i) {
    wxImage(16, 16).SaveFile(
        wxString::FromUTF8((root / "Images" / "Icons" / ("i" + std::to_string(i) + ".png")).string()),
        wxBITMAP_TYPE_PNG);
  }
  SetDataDirectory(wxString::FromUTF8(root.string()));
  BitmapManager& manager = BitmapManager::Instance();
  for (int i = 0; i < 100; ++i) manager.Get("Icons/i" + std::to_string(i) + ".png");
  for (auto _ : state) benchmark::DoNotOptimize(manager.Get("Icons/i99.png"));
  manager.Clear();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_BitmapCacheHit);

}  // namespace

BENCHMARK_MAIN();
