#include "setup/model/entity/shapeloader.h"

#include "platform/base/numfmt.h"
#include "platform/tnboot/tnboot.h"
#include "setup/model/entity/shapeprogress.h"
#include "setup/model/entity/trimesh.h"

#include <atomic>
#include <thread>

namespace {

std::atomic<IShapeProgress*> g_current{nullptr};

// The block the conversion worker fills.
struct ConvertBlock {
    IShapeProgress* progress = nullptr;
    std::filesystem::path source;
    std::filesystem::path result;
    bool deleteFlag = true;
    tnboot::ProgressCallback callback = &ForwardProgressToCurrent;
};

void convert(ConvertBlock& block) {
    tnboot::initialize(block.source);
    const std::string display = block.source.filename().string();
    IShapeProgress* p = block.progress;
    if (p) {
        p->SetRange(0, 100);
        p->SetMessage(CShapeLoader::ConvertingText(display));
    }
    std::filesystem::path result;
    int value = 0;
    bool deleteFlag = true;
    const int rc = tnboot::do_progress(block.callback, result, value, deleteFlag);
    if (p) p->SetMessage(rc == 0 ? CShapeLoader::ImportedText(display) : CShapeLoader::FailedText(display));
    tnboot::uninitialize();
    block.result = rc == 0 ? result : std::filesystem::path();
    block.deleteFlag = deleteFlag;
    if (p) p->Finish(true);
}

} // namespace

CShapeLoader::~CShapeLoader() = default;

std::string CShapeLoader::ConvertingText(const std::string& name) {
    return tn::FormatC("Reading and Converting %s...", name.c_str());
}
std::string CShapeLoader::ImportedText(const std::string& name) {
    return tn::FormatC("%s is successfully imported.", name.c_str());
}
std::string CShapeLoader::FailedText(const std::string& name) {
    return tn::FormatC("Failed to import %s.", name.c_str());
}

void SetCurrentProgress(IShapeProgress* progress) {
    g_current = progress;
}

IShapeProgress* CurrentProgress() {
    return g_current;
}

void ForwardProgressToCurrent(unsigned int value) {
    if (IShapeProgress* p = g_current.load()) p->SetPos(value);
}

int CShapeLoader::LoadWithProgress(CTriMesh& mesh, const std::filesystem::path& path,
                                   IShapeProgress* progress, StlReadReport* report) {
    ConvertBlock block;
    block.progress = progress;
    block.source = path;
    // The dialog made for this call is the current one while it runs.
    IShapeProgress* previous = g_current.exchange(progress);
    std::thread worker([&] { convert(block); });
    worker.join();
    g_current = previous;
    // A failed conversion leaves no result: the read below fails and reports it.
    const int read = block.result.empty() ? 2 : CTriMesh::ReadStl(mesh, block.result, progress, report);
    // Only a converted file is ever deleted, with its private folder; the import layer refuses
    // any other path, so a user's own file is never touched.
    if (!block.result.empty() && block.deleteFlag) tnboot::ReleaseResult(block.result);
    return read == 0 ? 0 : 2;
}
