// CKelvraModImpl: the module object a host gets from KELVRAMOD_Create.
#pragma once

#include "kelvra/module/kelvramod.h"

#include <string>

namespace kelvra {

class KELVRAMOD_API CKelvraModImpl : public CKelvraMod {
public:
    explicit CKelvraModImpl(const char* programFolder);
    CKelvraModImpl(const CKelvraModImpl& other);
    CKelvraModImpl& operator=(const CKelvraModImpl& other);
    ~CKelvraModImpl() override;

    IKelvraModExport* GetExportInterface() const override { return exportInterface; }
    void SetExportInterface(IKelvraModExport* host) override { exportInterface = host; }
    int Query() override;
    int Graph_IsValid() override;
    int Graph_Hide() override;
    int Graph_Show(QWidget* owner) override;

    // Deletes the work folder of a computed result (never a loaded file), then forgets it.
    void DeleteTempFiles();
    const char* GetPropFilePath() const { return propFilePath.c_str(); }
    int IsImported() const { return computedResult != 1 ? 1 : 0; }

    int computedResult = 1;
    std::string propFilePath;
    IKelvraModExport* exportInterface = nullptr;
    std::string programFolder;
};

} // namespace kelvra
