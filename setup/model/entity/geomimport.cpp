#include "setup/model/entity/geomimport.h"

#include "platform/base/fileio.h"
#include "platform/base/settings.h"
#include "platform/tnboot/tnboot.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/shapeloader.h"
#include "setup/model/entity/trimesh.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

bool IsStepFile(const fs::path& path) {
    std::string ext = path.extension().string();
    if (ext.empty()) return false;
    ext.erase(0, 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "stp";
}

bool IsEntityNameTaken(const CGeomEntityPool& pool, const std::string& name) {
    for (const auto& e : pool.entities)
        if (e && e->name == name) return true;
    return false;
}

std::string MakeRenamedName(const std::string& name) {
    static const std::string marker = "_rename_";
    const std::size_t p = name.find(marker);
    if (p == std::string::npos) return name + "_rename_1";
    // As the runtime's text-to-integer conversion reads it: sign and leading digits, else 0.
    const long long n = std::strtoll(name.c_str() + p + marker.size(), nullptr, 10);
    const long long next = n >= 0x7FFFFFFF ? 0x7FFFFFFF : n + 1;
    return name.substr(0, p) + marker + std::to_string(next);
}

fs::path MakeStlPath(const fs::path& path) {
    fs::path p = path;
    p.replace_extension("stl");
    return p;
}

int ImportGeometryFile(CGeomEntityPool& pool, IImportHost& host, const fs::path& path,
                       const std::string& entityName) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        host.ShowMessage(IDS_FAIL_OPEN_FILE, kFailOpenFileText);
        return 1;
    }
    std::string name = entityName.empty() ? path.stem().string() : entityName;
    if (IsEntityNameTaken(pool, name)) {
        if (!host.AskYesNo(IDS_ENTITY_NAME_TAKEN, kEntityNameTakenText)) return 0;
        while (IsEntityNameTaken(pool, name))
            name = MakeRenamedName(name);
    }
    auto mesh = std::make_unique<CTriMesh>();
    CShapeLoader loader;
    StlReadReport report;
    const std::string shown = path.filename().string();
    if (loader.LoadWithProgress(*mesh, path, host.Progress(), &report) != 0) {
        host.ShowMessage(IDS_FAIL_OPEN_FILE, report.error.empty()
                                                 ? std::string(kFailOpenFileText)
                                                 : std::string(kFailOpenFileText) + "\n" +
                                                       ImportFindingsText(shown, {report.error}));
        return 1;
    }
    // The user can go on with what was read (meshing refuses a cast entity that is not closed),
    // but must know what it lacks and what was mended.
    if (!report.warnings.empty()) host.ShowMessage(0, ImportFindingsText(shown, report.warnings));
    CEntity* entity = pool.createEntity(name, std::move(mesh));
    pool.sortAndRenumber();
    pool.updateBounds();
    host.OnEntityImported(*entity);
    return 0;
}

std::string ImportFindingsText(const std::string& fileName, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += fileName + ": " + line;
    }
    return text;
}

bool ImportGeometryFiles(CGeomEntityPool& pool, IImportHost& host, const std::vector<fs::path>& files,
                         std::string& importDir) {
    std::vector<fs::path> existing;
    std::error_code ec;
    for (const fs::path& f : files)
        if (fs::exists(f, ec)) existing.push_back(f);
    fs::path last;
    for (const fs::path& file : existing) {
        if (IsStepFile(file)) {
            const tnboot::ConvertResult r = tnboot::RunCadConverter(file, &ForwardProgressToCurrent);
            if (r.status == tnboot::ConvertStatus::Missing) return false;
            if (r.status == tnboot::ConvertStatus::NotStarted) {
                host.ShowMessage(0, kConverterNotStartedText);
                return false;
            }
            if (r.status == tnboot::ConvertStatus::Failed) {
                // The converter ran and failed: nothing to import, as for an unreadable file.
                host.ShowMessage(IDS_FAIL_OPEN_FILE, kFailOpenFileText);
                last = file;
                continue;
            }
            ImportGeometryFile(pool, host, r.stl, file.stem().string());
            tnboot::ReleaseResult(r.stl);
        } else {
            ImportGeometryFile(pool, host, file);
        }
        // The folder the user chose from, never the converter's private one.
        last = file;
    }
    if (!last.empty()) {
        importDir = last.parent_path().string();
        if (importDir.empty() || importDir.back() != '/') importDir += '/';
    }
    return true;
}

void WriteImportDir(tn::SettingsStore& store, const std::string& importDir) {
    if (!importDir.empty()) store.setString(kSettingsKey, kImportDirValue, importDir);
}

std::string ReadImportDir(const tn::SettingsStore& store) {
    std::string dir;
    store.getString(kSettingsKey, kImportDirValue, dir);
    return dir;
}

bool CanExportStl(const std::vector<CEntity*>& selection) {
    return selection.size() == 1 && selection.front() != nullptr && !selection.front()->shapes.empty();
}

bool ExportEntityStl(const CEntity& entity, const fs::path& path, std::string* error) {
    std::vector<unsigned char> bytes(84, 0);
    const char header[] = "binary STL written by tnsetup";
    std::memcpy(bytes.data(), header, sizeof header - 1);
    uint64_t count = 0;
    for (const auto& s : entity.shapes)
        if (const auto* m = dynamic_cast<const CTriMesh*>(s.get())) {
            m->AppendStlTriangles(bytes);
            count += m->triangles.size();
        }
    if (count > 0xFFFFFFFFu) {
        if (error) *error = "too many triangles for one STL file";
        return false;
    }
    for (int i = 0; i < 4; ++i)
        bytes[80 + i] = static_cast<unsigned char>(count >> (8 * i));
    return tn::WriteFileAtomic(path, bytes.data(), bytes.size(), error);
}
