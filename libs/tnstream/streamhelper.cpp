#include "libs/tnstream/tnstream.h"

#include "libs/tnstream/streamhelperimpl.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

namespace {

// A wide path as UTF-8 (wchar_t holds UTF-32 here); an invalid code point becomes U+FFFD.
std::string Utf8Of(const wchar_t* text) {
    std::string out;
    if (text == nullptr) return out;
    for (; *text != 0; ++text) {
        uint32_t c = uint32_t(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

unsigned int Clamp32(uint64_t v) {
    return unsigned(std::min<uint64_t>(v, std::numeric_limits<unsigned int>::max()));
}

template <class T> bool Get(const CStreamHelperImpl& impl, const char* name, T* out) {
    const CStreamHelperImpl::Value* v = impl.FindProperty(name);
    if (v == nullptr || out == nullptr || !std::holds_alternative<T>(*v)) return false;
    *out = std::get<T>(*v);
    return true;
}

} // namespace

CStreamHelper::CStreamHelper() : m_impl(new CStreamHelperImpl) {}
CStreamHelper::~CStreamHelper() {
    delete m_impl;
}

int CStreamHelper::loadSimulationCondition(const wchar_t* path) {
    try {
        return m_impl->LoadSimulationCondition(Utf8Of(path));
    } catch (const std::bad_alloc&) {
        std::fputs("not enough memory to read the simulation condition\n", stderr);
        return 4;
    }
}

int CStreamHelper::saveSimulationConditionToXml(const wchar_t*) {
    std::fputs("saving the simulation condition as XML is not supported\n", stderr);
    return kStreamNotSupported;
}

int CStreamHelper::loadMesh(const wchar_t* path) {
    try {
        return m_impl->LoadMesh(Utf8Of(path));
    } catch (const std::bad_alloc&) {
        std::fputs("not enough memory to read the mesh file\n", stderr);
        return 1;
    }
}

unsigned int CStreamHelper::getTotalVoxelCount() const {
    return Clamp32(m_impl->totalVoxels);
}
unsigned int CStreamHelper::getPsedoTotalVoxelCount() const {
    return Clamp32(m_impl->pseudoTotalVoxels);
}
unsigned int CStreamHelper::getCavityVoxelCount() const {
    return Clamp32(m_impl->cavityVoxels);
}
unsigned int CStreamHelper::getPseudoCavityVoxelCount() const {
    return Clamp32(m_impl->pseudoCavityVoxels);
}
uint64_t CStreamHelper::getResultFileCount() const {
    return m_impl->resultFileCount;
}
uint64_t CStreamHelper::getDiskUsage() const {
    return m_impl->diskUsage;
}
uint64_t CStreamHelper::getMemoryUsage() const {
    return m_impl->memoryUsage;
}

void CStreamHelper::registerCallback(void (*callback)(unsigned int)) {
    m_impl->callback = callback;
}

bool CStreamHelper::getProperty(const char* name, float* value) {
    return Get(*m_impl, name, value);
}
bool CStreamHelper::getProperty(const char* name, int* value) {
    return Get(*m_impl, name, value);
}
bool CStreamHelper::getProperty(const char*, bool*) {
    return false; // no property holds a boolean
}

bool CStreamHelper::isSimulationCompleted() {
    return m_impl->IsCompleted();
}
