#include "thermo/equilibrium/sparse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tn::thermo {

namespace {

constexpr int kMaxEntries = systemLD * systemLD;
constexpr int kWords = (systemLD + 63) / 64;

// Module-wide work storage: one solve at a time, nothing allocated per system.
struct SparseWork {
    SystemMatrix copy;
    double A[kMaxEntries + 1];
    int JA[kMaxEntries + 1];
    int IA[systemLD + 2];
    int P[systemLD + 1];  // P[k]: original index of the k-th in the order
    int IP[systemLD + 1]; // IP[i]: place of original index i in the order
    // Elimination graph of the ordering, one bit set of neighbours per vertex.
    uint64_t adjacency[systemLD + 1][kWords];
    uint64_t alive[kWords];
    int degree[systemLD + 1];
    // Factors in the order, row by row: L without its unit diagonal, U with its diagonal first.
    int lStart[systemLD + 2], uStart[systemLD + 2];
    int lCol[kMaxEntries + 1], uCol[kMaxEntries + 1];
    double lVal[kMaxEntries + 1], uVal[kMaxEntries + 1];
    // Row merging: a sorted linked list of the columns of the current row.
    int next[systemLD + 2];
    int mark[systemLD + 2];
    int sortBuffer[systemLD + 1];
    double work[systemLD + 2];
    double y[systemLD + 1];
    int factorEntries;
};

SparseWork w;

void setBit(uint64_t* set, int v) { set[(v - 1) >> 6] |= uint64_t(1) << ((v - 1) & 63); }
void clearBit(uint64_t* set, int v) { set[(v - 1) >> 6] &= ~(uint64_t(1) << ((v - 1) & 63)); }

// Minimum degree on the graph of A + A^T: repeatedly eliminate the vertex of least degree
// (the lowest index among equals, so that the order is reproducible), joining its
// neighbours into a clique.
void minimumDegreeOrder(int n) {
    const int words = (n + 63) / 64;
    std::memset(w.adjacency, 0, sizeof(uint64_t) * kWords * std::size_t(n + 1));
    std::memset(w.alive, 0, sizeof w.alive);
    for (int i = 1; i <= n; ++i) {
        setBit(w.alive, i);
        for (int k = w.IA[i]; k < w.IA[i + 1]; ++k) {
            const int j = w.JA[k];
            if (j == i) continue;
            setBit(w.adjacency[i], j);
            setBit(w.adjacency[j], i);
        }
    }
    for (int i = 1; i <= n; ++i) {
        int d = 0;
        for (int q = 0; q < words; ++q)
            d += __builtin_popcountll(w.adjacency[i][q]);
        w.degree[i] = d;
    }
    for (int step = 1; step <= n; ++step) {
        int v = 0;
        for (int i = 1; i <= n; ++i)
            if ((w.alive[(i - 1) >> 6] >> ((i - 1) & 63)) & 1)
                if (v == 0 || w.degree[i] < w.degree[v]) v = i;
        w.P[step] = v;
        w.IP[v] = step;
        clearBit(w.alive, v);
        uint64_t clique[kWords];
        for (int q = 0; q < words; ++q)
            clique[q] = w.adjacency[v][q] & w.alive[q];
        for (int q = 0; q < words; ++q) {
            uint64_t bits = clique[q];
            while (bits) {
                const int u = q * 64 + __builtin_ctzll(bits) + 1;
                bits &= bits - 1;
                int d = 0;
                for (int r = 0; r < words; ++r) {
                    w.adjacency[u][r] = (w.adjacency[u][r] | clique[r]) & w.alive[r];
                    if (r == (u - 1) >> 6) w.adjacency[u][r] &= ~(uint64_t(1) << ((u - 1) & 63));
                    d += __builtin_popcountll(w.adjacency[u][r]);
                }
                w.degree[u] = d;
            }
        }
    }
}

// Structure of L and U of the reordered matrix, row by row: the row's own columns, merged
// with the U rows of every earlier row its L part reaches.
void symbolicFactor(int n) {
    const int tail = n + 1; // list end, larger than every column
    std::fill(w.mark, w.mark + n + 2, 0);
    int lCount = 0, uCount = 0;
    for (int k = 1; k <= n; ++k) {
        const int row = w.P[k];
        int count = 0;
        bool diagonal = false;
        for (int e = w.IA[row]; e < w.IA[row + 1]; ++e) {
            w.sortBuffer[count] = w.IP[w.JA[e]];
            diagonal = diagonal || w.sortBuffer[count] == k;
            ++count;
        }
        // U's first entry of every row is its diagonal, stored or not.
        if (!diagonal) w.sortBuffer[count++] = k;
        std::sort(w.sortBuffer, w.sortBuffer + count);
        int head = tail, prev = -1;
        for (int e = 0; e < count; ++e) {
            const int c = w.sortBuffer[e];
            w.mark[c] = k;
            if (prev < 0)
                head = c;
            else
                w.next[prev] = c;
            prev = c;
        }
        w.next[prev] = tail;
        for (int j = head; j < k; j = w.next[j]) {
            int at = j;
            for (int e = w.uStart[j] + 1; e < w.uStart[j + 1]; ++e) {
                const int c = w.uCol[e];
                if (w.mark[c] == k) continue;
                while (w.next[at] < c)
                    at = w.next[at];
                w.next[c] = w.next[at];
                w.next[at] = c;
                w.mark[c] = k;
            }
        }
        w.lStart[k] = lCount + 1;
        w.uStart[k] = uCount + 1;
        int c = head;
        for (; c < k; c = w.next[c])
            w.lCol[++lCount] = c;
        for (; c != tail; c = w.next[c])
            w.uCol[++uCount] = c;
        w.lStart[k + 1] = lCount + 1;
        w.uStart[k + 1] = uCount + 1;
    }
    w.factorEntries = lCount + uCount;
}

// Numerical factorisation in the same order; 0 or the row (original numbering) whose pivot
// is exactly zero.
int numericFactor(int n) {
    for (int k = 1; k <= n; ++k) {
        for (int e = w.lStart[k]; e < w.lStart[k + 1]; ++e)
            w.work[w.lCol[e]] = 0.0;
        for (int e = w.uStart[k]; e < w.uStart[k + 1]; ++e)
            w.work[w.uCol[e]] = 0.0;
        const int row = w.P[k];
        for (int e = w.IA[row]; e < w.IA[row + 1]; ++e)
            w.work[w.IP[w.JA[e]]] = w.A[e];
        for (int e = w.lStart[k]; e < w.lStart[k + 1]; ++e) {
            const int j = w.lCol[e];
            const double factor = w.work[j] / w.uVal[w.uStart[j]];
            w.work[j] = factor;
            for (int f = w.uStart[j] + 1; f < w.uStart[j + 1]; ++f)
                w.work[w.uCol[f]] -= factor * w.uVal[f];
        }
        for (int e = w.lStart[k]; e < w.lStart[k + 1]; ++e)
            w.lVal[e] = w.work[w.lCol[e]];
        for (int e = w.uStart[k]; e < w.uStart[k + 1]; ++e)
            w.uVal[e] = w.work[w.uCol[e]];
        if (w.uVal[w.uStart[k]] == 0.0) return row;
    }
    return 0;
}

} // namespace

int sprsin(const SystemMatrix& work, int n, double threshold, double* A, int* IA, int* JA) {
    int count = 0, firstEmpty = 0;
    for (int i = 1; i <= n; ++i) {
        IA[i] = count + 1;
        for (int j = 1; j <= n; ++j) {
            const double v = work.a[i][j];
            if (std::fabs(v) > threshold) {
                ++count;
                A[count] = v;
                JA[count] = j;
            }
        }
        if (IA[i] == count + 1) {
            std::printf("no entry in sprsin ! %i\n", i);
            if (firstEmpty == 0) firstEmpty = i;
        }
    }
    IA[n + 1] = count + 1;
    return firstEmpty;
}

int sparseSolve(const SystemMatrix& system, double* solution, int n) {
    if (n < 1 || n > maxSystemOrder) return sparseBadOrder;
    // A value that is not finite would be dropped from the stored matrix (its magnitude is not
    // above 0) and a different system solved: the row counts as having no entry.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n + 1; ++j)
            if (!std::isfinite(system.a[i][j])) return n + i;
    for (int i = 1; i <= n; ++i) {
        std::memcpy(&w.copy.a[i][1], &system.a[i][1], sizeof(double) * std::size_t(n));
        // A stored diagonal in every row and column: an exact zero becomes 5e-8.
        if (w.copy.a[i][i] == 0.0) w.copy.a[i][i] = 5e-8;
    }
    const int empty = sprsin(w.copy, n, 0.0, w.A, w.IA, w.JA);
    if (empty != 0) return n + empty;
    minimumDegreeOrder(n);
    symbolicFactor(n);
    if (const int row = numericFactor(n); row != 0) return 8 * n + row;
    for (int k = 1; k <= n; ++k) {
        double s = system.a[w.P[k]][n + 1];
        for (int e = w.lStart[k]; e < w.lStart[k + 1]; ++e)
            s -= w.lVal[e] * w.y[w.lCol[e]];
        w.y[k] = s;
    }
    for (int k = n; k >= 1; --k) {
        double s = w.y[k];
        for (int e = w.uStart[k] + 1; e < w.uStart[k + 1]; ++e)
            s -= w.uVal[e] * w.y[w.uCol[e]];
        w.y[k] = s / w.uVal[w.uStart[k]];
    }
    for (int k = 1; k <= n; ++k)
        solution[w.P[k]] = w.y[k];
    return 0;
}

int sparseFactorEntries() { return w.factorEntries; }

} // namespace tn::thermo
