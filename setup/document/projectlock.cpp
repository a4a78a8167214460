// The document's share of the project lock (platform/base/projectlock.h).
#include "setup/document/tqgeomdoc.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void CTQGeomDoc::ReleaseLock() {
    UnlockProjectFile(m_lockFd);
    m_lockFd = -1;
}

void CTQGeomDoc::takeLock() {
    ReleaseLock();
    if (!m_path.empty()) m_lockFd = LockProjectFile(m_path);
}
