/*
 * Looks first for what the project lacks, then hands the bytes of each INI file that could be read
 * to DiagnoseIniFile. A ProjectFiles object serves one call: its checks collect findings in
 * missing_ through Add, and Run moves these to the front of the result before it appends the
 * findings by line. Files are searched for with letter case aside and named in messages through
 * ProjectRelative. Whether a file exists and whether it can be read are asked apart, so a file
 * that is there but unreadable is not called missing.
 */
#include "host/lint/ProjectDiagnostics.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "host/lint/DocumentEntry.h"
#include "host/lint/IniDiagnosis.h"
#include "host/summary/ProjectRecords.h"
#include "hosting/Utf8Path.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;
using Class = Diagnostic::Class;

// These two are names to compare and to show, not paths to open: BoxesOf matches them against
// EntryRow::file, and DiagnoseIniFile gets them as keysName.
constexpr const char* kProgramIni = "Parameter\\Program.ini";
constexpr const char* kPresets = "C:\\KelmarPresets.ini";

std::string Generic(const fs::path& path) {
  // The UTF-8 bytes are copied one by one into a plain string, so no conversion to a local code
  // page takes place.
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

bool IsFile(const std::string& path) {
  // With an error code a failed query counts as "no" instead of throwing; the same holds in Exists
  // and IsFolder.
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(PathOf(path), ec);
}

// True when something is there, a regular file or not: a file that is there but is no regular
// file is told as such by the start's own refusal, not as missing.
bool Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(PathOf(path), ec);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(PathOf(path), ec);
}

// The bytes of a regular file; none when it cannot be read. A FIFO or a device is never
// opened, so that nothing waits on it.
std::optional<std::string> Read(const std::string& path) {
  if (!IsFile(path)) return std::nullopt;
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The file below `folder` as the start finds it, letter case aside; the name as written when
// there is none.
std::string Found(const std::string& folder, const std::string& relative) {
  const std::string found = FindCaseless(folder, relative);
  // The path as written gives a message something to name, and Exists then answers no for it.
  return found.empty() ? Utf8Of(PathOf(folder) / PathOf(relative)) : found;
}

// The folders near `project` that hold a Parameter\Program.ini: below it (two levels) and
// above it (three), for a person who picked the wrong one.
std::vector<std::string> ProjectsNear(const std::string& project) {
  std::vector<std::string> near;
  std::error_code ec;
  const fs::path root = PathOf(project);
  // The walk ends at the first error or at three finds. Folders directly below the root have depth
  // 0 and their subfolders depth 1, which makes the two levels.
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator() && near.size() < 3; it.increment(ec)) {
    if (it.depth() > 1) {
      // Entries at depth 2 are still visited, but neither examined nor entered.
      it.disable_recursion_pending();
      continue;
    }
    // A linked folder counts as a directory here, so links are sorted out separately.
    if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
    if (IsFile(FindCaseless(Utf8Of(it->path()), "Parameter/Program.ini"))) near.push_back(Utf8Of(it->path()));
  }
  fs::path up = root.parent_path();
  // A root folder is its own parent, which ends the climb before the root is examined; a relative
  // path ends when nothing is left of it. For /a/b/c the folders tried are /a/b and /a.
  for (int level = 0; level < 3 && !up.empty() && up != up.parent_path(); ++level, up = up.parent_path())
    if (IsFile(FindCaseless(Utf8Of(up), "Parameter/Program.ini"))) near.push_back(Utf8Of(up));
  return near;
}

class ProjectFiles {
 public:
  ProjectFiles(const DiagnosedProject& p, const ProjectKeys& known) : p_(p), known_(known) {}

  std::vector<Diagnostic> Run() {
    const std::string programIni = Found(p_.project, "Parameter/Program.ini");
    // Empty for a missing file as well as for an unreadable one, so the next line asks Exists
    // before it reports the project as none.
    std::optional<std::string> program = Read(programIni);
    if (!Exists(programIni)) NoProject(programIni);

    std::string presetsPath;
    const auto drive = p_.drives.find('C');
    // The map's keys are upper-case letters. A drive without an entry and a drive whose folder
    // does not exist both leave presetsPath empty, and that keeps the presets from being read
    // below.
    if (drive == p_.drives.end() || !IsFolder(drive->second)) {
      NoDrive(drive == p_.drives.end() ? "" : drive->second);
    } else {
      presetsPath = Found(drive->second, "KelmarPresets.ini");
      if (!Exists(presetsPath)) NoPresets(drive->second, presetsPath);
    }
    // The supplier's name comes out of Program.ini, so without its bytes the logo is not looked
    // for.
    if (program) SupplierLogo(*program, programIni);

    // This empties missing_, so each check that calls Add must run before it, and Run serves only
    // once per object.
    std::vector<Diagnostic> all = std::move(missing_);
    const auto diagnose = [&](const std::string& keysName, const std::string& path, IniReading reading,
                              const std::optional<std::string>& bytes) {
      // A file without bytes adds nothing here; if it is missing, its finding is already in `all`.
      if (!bytes) return;
      std::vector<Diagnostic> found = DiagnoseIniFile({keysName, Shown(path), reading}, *bytes, known_, p_.setting);
      all.insert(all.end(), found.begin(), found.end());
    };
    diagnose(kProgramIni, programIni, IniReading::Document, program);
    if (!presetsPath.empty()) diagnose(kPresets, presetsPath, IniReading::Profile, Read(presetsPath));
    return all;
  }

 private:
  std::string Shown(const std::string& path) const { return ProjectRelative(p_.project, path); }

  void Add(LintRule rule, const std::string& path, std::string text, std::string fix) {
    // The finding concerns a whole file or folder, so it has 0 in place of a line.
    missing_.push_back(Diagnostic{Shown(path), 0, Class::Error, rule, std::move(text), std::move(fix)});
  }

  // How many message boxes the start shows for the entries of a file that is missing.
  size_t BoxesOf(const char* file) const {
    // Counts the table's rows for this file that are read, not written, and that bring a message
    // box when the entry is missing. The number thus follows the table and is not kept in the
    // texts.
    return static_cast<size_t>(std::count_if(known_.entries.begin(), known_.entries.end(), [&](const EntryRow& r) {
      return !r.write && r.messageBox && EqualIgnoringCase(r.file, file);
    }));
  }

  void NoProject(const std::string& programIni) {
    const std::vector<std::string> near = ProjectsNear(p_.project);
    std::string text = "the folder " + p_.project + " holds no Parameter\\Program.ini, so it is no project folder: the start "
                       "reads none of its entries and shows a message box for each one it asks for";
    std::string fix = "give the project folder, the one that holds Parameter\\Program.ini";
    // With no project nearby the general advice stays; otherwise the folders found replace it.
    if (!near.empty()) {
      std::string list;
      // Joins the names as a sentence does: "A", "A or B", "A, B or C".
      for (size_t i = 0; i < near.size(); ++i) list += (i == 0 ? "" : i + 1 == near.size() ? " or " : ", ") + near[i];
      text += "; " + list + (near.size() == 1 ? " holds one" : " hold one");
      fix = "check " + list + " instead";
    }
    Add(LintRule::NoProject, programIni, text, fix);
  }

  void NoDrive(const std::string& folder) {
    const std::string boxes = std::to_string(BoxesOf(kPresets));
    // An empty folder means that drive C was not given or was given as empty text; there is no
    // path to show then, so the finding is filed under "C:".
    if (folder.empty()) {
      Add(LintRule::MissingFile, "C:", "no folder stands for drive C:, so the start finds none of its files (" +
              std::string(kPresets) + " brings " + boxes + " message boxes)",
          "name the folder that holds the panel's files of drive C with --drive C=DIR");
      return;
    }
    Add(LintRule::MissingFile, folder,
        "the folder " + Shown(folder) + ", which stands for drive C:, does not exist, so the start finds none of its files (" +
            std::string(kPresets) + " brings " + boxes + " message boxes)",
        "make the folder with the panel's files of drive C, or name another with --drive C=DIR");
  }

  void NoPresets(const std::string& folder, const std::string& path) {
    Add(LintRule::MissingFile, path,
        std::string("the client presets ") + kPresets + " do not exist in " + Shown(folder) +
            ", the folder that stands for drive C: the start takes each of their entries as missing and shows " +
            std::to_string(BoxesOf(kPresets)) + " message boxes",
        "copy the panel's KelmarPresets.ini into " + Shown(folder) + ", or name the panel's drive C with --drive C=DIR");
  }

  // The supplier's logo, which the start loads from the module's folder when a supplier is
  // named.
  void SupplierLogo(const std::string& program, const std::string& programIni) {
    const std::optional<DocumentEntry> supplier = FindDocumentEntry(program, "Project", "Supplier");
    // Only a plain name is looked up. A slash, backslash or colon in the value would change which
    // folder the path below leads to.
    if (!supplier || supplier->value.empty() || supplier->value.find_first_of("\\/:") != std::string::npos) return;
    const std::string& module = p_.setting.moduleName;
    // With module "Mod" and supplier "Abc" this is "Mod/Mod_AbcLogo.bmp". The value is turned from
    // code page 1252 into UTF-8 for the path and the message.
    const std::string name = module + "/" + module + "_" + Cp1252ToUtf8(supplier->value) + "Logo.bmp";
    const std::string path = Found(p_.project, name);
    if (Exists(path)) return;
    // The search uses "/", while the message shows the name with backslashes.
    std::string windows = name;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    Add(LintRule::MissingFile, path,
        "the logo of the supplier " + Cp1252ToUtf8(supplier->value) + " (Supplier on line " + std::to_string(supplier->line) +
            " of " + Shown(programIni) + ") does not exist: the start shows a message box that the picture " + windows +
            " cannot be loaded",
        "put the supplier's logo at " + windows + ", or correct Supplier");
  }

  // Both are references to the caller's objects, which must outlive this one.
  const DiagnosedProject& p_;
  const ProjectKeys& known_;
  std::vector<Diagnostic> missing_;
};

}  // namespace

std::string ProjectRelative(const std::string& project, const std::string& path) {
  // Normalizing works on the text alone and resolves "." and "..", so it also serves files that do
  // not exist.
  const fs::path root = PathOf(project).lexically_normal();
  const fs::path file = PathOf(path).lexically_normal();
  // Compares whole path components, so the project /p/line does not claim /p/line2/x.ini as its
  // own.
  const auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  // A project path with a trailing separator ends in an empty component, which must not count as a
  // difference: /p/line/ and /p/line/a.ini still give "a.ini".
  if (r == root.end() || (std::next(r) == root.end() && r->empty())) {
    fs::path rel;
    for (auto it = f; it != file.end(); ++it) rel /= *it;
    // The project folder itself leaves nothing relative, so it is named by its whole path.
    if (!rel.empty()) return Generic(rel);
  }
  return Generic(file);
}

std::vector<Diagnostic> FindProjectDiagnostics(const DiagnosedProject& project, const ProjectKeys& known) {
  return ProjectFiles(project, known).Run();
}

}  // namespace startscreen::host
