// Detail paths and the sentences for failed file-system operations.
#include <cerrno>
#include <vector>

#include "pv/detail_files/detail_files.hpp"
#include "pv/project_files/warn.hpp"

namespace pv::detail_files {

std::string_view role_name(DetailFileRole role) {
  switch (role) {
    case DetailFileRole::SourceFolder: return "SourceFolder";
    case DetailFileRole::DrawingFolder: return "DrawingFolder";
    case DetailFileRole::Drawing: return "Drawing";
    case DetailFileRole::Manifest: return "Manifest";
    case DetailFileRole::DrawingBackup: return "DrawingBackup";
    case DetailFileRole::ManifestBackup: return "ManifestBackup";
    case DetailFileRole::SaveMarker: return "SaveMarker";
  }
  return "SaveMarker";
}

std::string_view role_noun(DetailFileRole role) {
  switch (role) {
    case DetailFileRole::SourceFolder: return "The source folder";
    case DetailFileRole::DrawingFolder: return "The folder that holds the source DXF";
    case DetailFileRole::Drawing: return "The source DXF";
    case DetailFileRole::Manifest: return "The folder manifest";
    case DetailFileRole::DrawingBackup: return "The backup copy of the source DXF";
    case DetailFileRole::ManifestBackup: return "The backup copy of the folder manifest";
    case DetailFileRole::SaveMarker: return "The folder's save marker";
  }
  return "The folder's save marker";
}

std::string_view action_name(DetailFileAction action) {
  switch (action) {
    case DetailFileAction::Find: return "Find";
    case DetailFileAction::Read: return "Read";
    case DetailFileAction::Write: return "Write";
  }
  return "Write";
}

std::string_view action_verb(DetailFileAction action) {
  switch (action) {
    case DetailFileAction::Find: return "opened";
    case DetailFileAction::Read: return "read";
    case DetailFileAction::Write: return "saved";
  }
  return "saved";
}

DetailFsError DetailFsError::invalid_utf8() {
  DetailFsError error(files::IoError::with_text(std::string(kInvalidUtf8Text)));
  error.invalid_data = true;
  return error;
}

std::string DetailFsError::text() const { return io.text(); }

std::string detail_io_error_message(DetailFileRole role, DetailFileAction action, const DetailFsError& error) {
  project_files::log_warn(kLogTarget, "detail source save: " + std::string(action_name(action)) + " " +
                                  std::string(role_name(role)) + " failed: " + error.text());
  const std::string noun(role_noun(role));
  const std::string verb(action_verb(action));
  if (error.invalid_data) {
    return noun +
           " is not saved as UTF-8 text, so it cannot be compared with your drawing or updated without changing "
           "characters that cannot be read. Save your edits as a separate copy in your library instead.";
  }
  if (error.io.code == ENAMETOOLONG) {
    return noun + " could not be " + verb + " because its name is too long. Choose a shorter name and save again.";
  }
  switch (error.io.error_class()) {
    case files::ErrorClass::Shortage:
      return noun + " could not be " + verb + ": " + error.text() + ". Close some other windows or programs and save again.";
    case files::ErrorClass::DiskFull:
      return "There is not enough free space on the drive to save the detail. Free some space and save again.";
    case files::ErrorClass::Sharing:
      return noun + " is open in another program, so it could not be " + verb + ". Close it there and save again.";
    case files::ErrorClass::NotFound:
      return noun + " could not be found. It may have been moved, renamed or deleted; locate the source folder again "
                    "before saving.";
    case files::ErrorClass::PermissionDenied:
      return noun + " could not be " + verb +
             " because the operating system did not permit it. Check that the file is not read-only and that your "
             "account can change files in that folder.";
    default:
      return noun + " could not be " + verb + ". Check that the drive or network location is connected, then save again.";
  }
}

std::string locate_error_message(DetailFileRole role, const DetailFsError& error) {
  return detail_io_error_message(role, DetailFileAction::Find, error);
}

std::string new_drawing_create_error(const DetailFsError& error) {
  if (!error.invalid_data && error.io.error_class() == files::ErrorClass::AlreadyExists) {
    return std::string(kNameTakenError);
  }
  return detail_io_error_message(DetailFileRole::Drawing, DetailFileAction::Write, error);
}

namespace {

// The text after the last dot of a file name; none when there is no dot or the only
// dot that counts is the first character.
std::optional<std::string_view> name_extension(std::string_view name) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

}  // namespace

Result<stdfs::path> resolve_detail_path(const stdfs::path& root, std::string_view relative, bool manifest) {
  const auto not_relative = [] { return files::fail(std::string(kNotRelativeError)); };
  // A NUL would cut the path short at the system's interface.
  if (relative.empty() || relative.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) {
    return not_relative();
  }
  if (relative.front() == '/') return not_relative();

  std::vector<std::string_view> kept;
  std::size_t i = 0;
  bool first = true;
  while (i <= relative.size()) {
    auto j = relative.find('/', i);
    if (j == std::string_view::npos) j = relative.size();
    std::string_view part = relative.substr(i, j - i);
    i = j + 1;
    if (part.empty()) continue;
    if (part == "..") return not_relative();
    if (part == ".") {
      if (first) return not_relative();
      continue;
    }
    first = false;
    kept.push_back(part);
  }
  if (kept.empty()) return not_relative();

  stdfs::path joined = root;
  for (auto part : kept) joined /= std::string(part);

  DetailFileRole parent_role = DetailFileRole::DrawingFolder;
  DetailFileRole target_role = DetailFileRole::Drawing;
  if (manifest) {
    if (relative != kManifestName) return files::fail(std::string(kOnlyManifestError));
    parent_role = DetailFileRole::SourceFolder;
    target_role = DetailFileRole::Manifest;
  } else {
    auto ext = name_extension(kept.back());
    if (!ext || *ext != "dxf") return files::fail(std::string(kNotDxfError));
  }

  auto parent = files::canonical(joined.parent_path());
  if (!parent) return files::fail(locate_error_message(parent_role, parent.error()));
  if (!project_files::lies_inside(*parent, root)) return files::fail(std::string(kPathLeavesError));

  if (files::stat(joined)) {
    auto target = files::canonical(joined);
    if (!target) return files::fail(locate_error_message(target_role, target.error()));
    if (!project_files::lies_inside(*target, root)) return files::fail(std::string(kLinkLeavesError));
  }
  return *parent / std::string(kept.back());
}

}  // namespace pv::detail_files
