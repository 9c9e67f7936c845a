#pragma once
// The file system refuses a file's bytes past its first few while alive: a write fails half-way
// (SIGXFSZ ignored, so the write reports it instead of the process dying).
#include "support/PermessiFileVeri.h"

#include <csignal>
#include <optional>
#include <sys/resource.h>

class FileCorti {
public:
    explicit FileCorti(rlim_t byte)
    {
        ::getrlimit(RLIMIT_FSIZE, &mPrima);
        mSegnale = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = mPrima;
        r.rlim_cur = byte;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileCorti()
    {
        ::setrlimit(RLIMIT_FSIZE, &mPrima);
        std::signal(SIGXFSZ, mSegnale);
    }
    FileCorti(const FileCorti &) = delete;
    FileCorti &operator=(const FileCorti &) = delete;

private:
    rlimit mPrima{};
    void (*mSegnale)(int) = nullptr;
};

// A folder's troubles a case asks for, while alive: file modes that hold as for an ordinary user
// (the tests run as root), and files cut short after their first 16 bytes.
class FileGuasti {
public:
    FileGuasti(bool permessiVeri, bool corti)
    {
        if (permessiVeri)
            mVeri.emplace();
        if (corti)
            mCorti.emplace(16);
    }
    // False when the file modes were asked for and could not be had.
    bool Attivi() const { return !mVeri || mVeri->Attivi(); }

private:
    std::optional<PermessiFileVeri> mVeri;
    std::optional<FileCorti> mCorti;
};
