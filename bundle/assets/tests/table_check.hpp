#pragma once
// Checks a generated table against the folder it was made from.
#include <filesystem>
#include <string>
#include <string_view>

#include "pv/assets/assets.hpp"

namespace pv::assets::testing {

std::string read_file(const std::filesystem::path& path);
std::string csp_sha256(std::string_view data);

// Every file is one entry that decompresses to it (22-bit window), nothing
// else is in the table, and every stored hash matches the file's bytes.
void expect_table_matches_folder(const AssetBundle& bundle, const std::filesystem::path& dir);

}  // namespace pv::assets::testing
