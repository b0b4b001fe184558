// The program's layers, checked on its own source: every #include from one
// folder under src/ into another goes down the layers, never up or sideways.
// CMake links each folder's library only to the layers beneath it, but a
// header needs no linking, so an include that runs up can build; this test
// is what stops it, naming the file and the line.
//
// The tests themselves (*_test.cpp) are left out: they run the whole program
// and may reach any layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/scratch_directory.h"

namespace quindle {
namespace {

namespace fs = std::filesystem;

// A folder under src/ and its layer: a file may include its own folder and
// the folders of lower layers. A program's own folder is a top that nothing
// includes. "" is src/ itself, where the program's main() is.
struct Layer {
  std::string_view folder;
  int level;
  bool programOfItsOwn = false;
};

// The layers from the ground up, as the README's Architecture section and
// src/program/program.h describe them.
constexpr Layer kLayers[] = {
    {"platform", 0},
    {"radio", 0},
    {"screen", 1},
    {"config", 2},
    {"link", 2},
    {"memfiles", 2},
    {"scanfiles", 2},
    {"rigctl", 2},
    {"views", 3},
    {"mry_tool", 3, /*programOfItsOwn=*/true},  // quindle-mry: memory files and text forms
    {"menu", 4},
    {"program", 5},
    {"ops", 6},
    {"scan", 7},
    {"core", 8},
    {"", 9, /*programOfItsOwn=*/true},  // src/quindle_main.cpp
};

const Layer* layerOf(std::string_view folder) {
  for (const Layer& layer : kLayers) {
    if (layer.folder == folder) return &layer;
  }
  return nullptr;
}

// Why `from` may not include `to`; nothing when it may.
std::optional<std::string> refusal(std::string_view from, std::string_view to) {
  if (from == to) return std::nullopt;
  const Layer* source = layerOf(from);
  const Layer* target = layerOf(to);
  if (source == nullptr) return "its folder is in no layer";
  if (target == nullptr) return std::string(to) + "/ is in no layer";
  if (target->programOfItsOwn) return std::string(to) + "/ is a program of its own";
  if (target->level == source->level) return std::string(to) + "/ is beside it, not below";
  if (target->level > source->level) return std::string(to) + "/ is above it";
  return std::nullopt;
}

// The folder an #include line names: the first part of a quoted path with a
// slash ("views/layout.h" names views); nothing for any other line.
std::optional<std::string> includedFolder(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] != '#') return std::nullopt;
  line.remove_prefix(start + 1);
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  if (!line.starts_with("include")) return std::nullopt;
  const std::size_t open = line.find('"');
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = line.find('"', open + 1);
  const std::size_t slash = line.find('/', open + 1);
  if (close == std::string_view::npos || slash == std::string_view::npos || slash > close)
    return std::nullopt;
  return std::string(line.substr(open + 1, slash - open - 1));
}

bool isTest(const fs::path& file) {
  return file.filename().string().ends_with("_test.cpp");
}

// Every include under `root`/src that runs against the layers, as
// "src/link/rig_link.cpp:12: includes views/, which is above it". An include
// of a folder beside src/ (sim/, tests/) counts as one of a folder in no layer.
std::vector<std::string> layerViolations(const fs::path& root) {
  std::vector<std::string> found;
  const fs::path src = root / "src";
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    const fs::path& file = entry.path();
    const std::string extension = file.extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp") || isTest(file))
      continue;
    const fs::path relative = file.lexically_relative(src);
    const std::string from = relative.has_parent_path() ? relative.begin()->string() : "";
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::optional<std::string> to = includedFolder(line);
      if (!to) continue;
      const bool inSrc = fs::is_directory(src / *to);
      if (!inSrc && !fs::is_directory(root / *to)) continue;  // a generated or system header
      if (const std::optional<std::string> why = refusal(from, *to)) {
        found.push_back(file.lexically_relative(root).string() + ":" + std::to_string(number) +
                        ": includes \"" + *to + "/...\": " + *why);
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Layers, EveryIncludeInTheSourceGoesDownTheLayers) {
  const std::vector<std::string> found = layerViolations(QUINDLE_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << joined(found);
}

// Every folder under src/ has its layer, so a new one cannot slip past.
TEST(Layers, EveryFolderOfTheSourceHasALayer) {
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(QUINDLE_SOURCE_DIR) / "src")) {
    if (entry.is_directory()) {
      EXPECT_NE(layerOf(entry.path().filename().string()), nullptr) << entry.path();
    }
  }
}

// A small tree with one include of each kind the check refuses, and ones it
// takes: the refused ones are named by file and line.
TEST(Layers, AnIncludeAgainstTheLayersIsNamedByFileAndLine) {
  const testkit::ScratchDirectory scratch;
  const fs::path root = scratch.path();
  const auto write = [&](const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    scratch.write(path, text);
  };
  write("src/views/layout.h", "#pragma once\n");
  write("src/menu/menu.h", "#pragma once\n");
  write("src/program/program.h", "#pragma once\n");
  write("src/mry_tool/mry_tool.h", "#pragma once\n");
  write("sim/ts440.h", "#pragma once\n");
  write("src/link/rig_link.cpp",
        "#include \"link/rig_link.h\"\n"
        "\n"
        "#include <string>\n"
        "#include \"platform/files.h\"\n"
        "#include \"quindle_version.h\"\n"
        "  #  include \"views/layout.h\"\n"
        "#include \"memfiles/memory_table.h\"\n");
  write("src/views/status_panels.cpp",
        "#include \"menu/menu.h\"\n#include \"link/rig_status.h\"\n");
  write("src/core/startup.cpp",
        "#include \"program/program.h\"\n#include \"mry_tool/mry_tool.h\"\n"
        "#include \"sim/ts440.h\"\n");
  write("src/link/rig_link_test.cpp", "#include \"program/program.h\"\n");
  // Folders that are included but hold nothing the check needs to read.
  for (const char* folder : {"src/memfiles", "src/platform"}) fs::create_directories(root / folder);

  const std::vector<std::string> expected = {
      "src/core/startup.cpp:2: includes \"mry_tool/...\": mry_tool/ is a program of its own",
      "src/core/startup.cpp:3: includes \"sim/...\": sim/ is in no layer",
      "src/link/rig_link.cpp:6: includes \"views/...\": views/ is above it",
      "src/link/rig_link.cpp:7: includes \"memfiles/...\": memfiles/ is beside it, not below",
      "src/views/status_panels.cpp:1: includes \"menu/...\": menu/ is above it",
  };
  EXPECT_EQ(layerViolations(root), expected);
}

}  // namespace
}  // namespace quindle
