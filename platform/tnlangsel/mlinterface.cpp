#include "platform/tnlangsel/mlinterface.h"

#include "platform/base/settings.h"

#include <QInputDialog>
#include <QStringList>

#include <algorithm>

namespace tn {

int CMLInterface::Init(const std::string& registryKey, const std::string& profileName,
                       const std::filesystem::path& modulePath) {
    if (registryKey.empty() || profileName.empty()) return 0;
    profile_ = profileName;
    langDir_ = modulePath.parent_path().parent_path() / "lang";
    ready_ = true;
    return 1;
}

std::vector<std::string> CMLInterface::Languages() const {
    std::vector<std::string> out{"English"};
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(langDir_, ec))
        if (e.path().extension() == ".lng") files.push_back(e.path().stem().string());
    std::sort(files.begin(), files.end());
    out.insert(out.end(), files.begin(), files.end());
    return out;
}

std::string CMLInterface::Chosen() const {
    std::string chosen = "English";
    if (!ready_) return chosen;
    SettingsStore store(SettingsStore::DefaultPath(profile_));
    store.load();
    store.getString("Settings", "Language", chosen);
    return chosen;
}

int CMLInterface::Choose(const std::string& language) {
    if (!ready_) return 0;
    auto offered = Languages();
    if (std::find(offered.begin(), offered.end(), language) == offered.end()) return 0;
    SettingsStore store(SettingsStore::DefaultPath(profile_));
    if (store.load() == SettingsStore::LoadStatus::Damaged) return 0;
    store.setString("Settings", "Language", language);
    return store.save() ? 1 : 0;
}

int CMLInterface::Browse(QWidget* parent, const char* text) {
    if (!ready_) return 0;
    QStringList items;
    auto offered = Languages();
    for (const auto& l : offered) items << QString::fromStdString(l);
    int current = static_cast<int>(std::find(offered.begin(), offered.end(), Chosen()) - offered.begin());
    bool ok = false;
    QString picked = QInputDialog::getItem(parent, "Language", text ? QString::fromUtf8(text) : "Language of the program:",
                                           items, current < items.size() ? current : 0, false, &ok);
    if (!ok) return 0;
    return Choose(picked.toStdString());
}

int CMLInterface::Release() {
    ready_ = false;
    profile_.clear();
    langDir_.clear();
    return 1;
}

} // namespace tn
