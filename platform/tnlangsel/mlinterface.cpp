#include "platform/tnlangsel/mlinterface.h"

#include "platform/base/settings.h"
#include "platform/tnlangsel/languagedlg.h"
#include "platform/ui/messagebox.h"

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
    if (shared_) {
        shared_->getString("Settings", "Language", chosen);
        return chosen;
    }
    SettingsStore store(SettingsStore::DefaultPath(profile_));
    store.load();
    store.getString("Settings", "Language", chosen);
    return chosen;
}

int CMLInterface::Choose(const std::string& language) {
    if (!ready_) return 0;
    auto offered = Languages();
    if (std::find(offered.begin(), offered.end(), language) == offered.end()) return 0;
    if (shared_) {
        shared_->setString("Settings", "Language", language);
        return shared_->save() ? 1 : 0;
    }
    SettingsStore store(SettingsStore::DefaultPath(profile_));
    if (store.load() == SettingsStore::LoadStatus::Damaged) return 0;
    store.setString("Settings", "Language", language);
    return store.save() ? 1 : 0;
}

int CMLInterface::Browse(QWidget* parent, const char* text) {
    if (!ready_) return 0;
    QStringList items;
    const auto offered = Languages();
    for (const auto& l : offered) items << QString::fromStdString(l);
    CLanguageDlg dlg(items, text ? QString::fromUtf8(text) : QString(), parent);
    dlg.m_nLanguage = static_cast<int>(std::find(offered.begin(), offered.end(), Chosen()) - offered.begin());
    if (dlg.DoModal() != tn::ui::IDOK) return 0;
    if (dlg.m_nLanguage < 0 || dlg.m_nLanguage >= static_cast<int>(offered.size())) return 0;
    return Choose(offered[static_cast<size_t>(dlg.m_nLanguage)]);
}

int CMLInterface::Release() {
    ready_ = false;
    shared_ = nullptr;
    profile_.clear();
    langDir_.clear();
    return 1;
}

} // namespace tn
