#pragma once
// While alive, the file modes hold for the calling thread as for an ordinary user: the tests
// run as root, whose capabilities to override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) are
// taken out of the thread's effective set, and put back as they were at the end, also when
// the test fails. Nothing changes for a thread without them.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class PermessiFileVeri {
public:
    PermessiFileVeri()
    {
        mOk = Leggi(mPrima);
        if (!mOk)
            return;
        __user_cap_data_struct dopo[_LINUX_CAPABILITY_U32S_3];
        for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
            dopo[i] = mPrima[i];
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            dopo[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        mOk = Scrivi(dopo);
    }
    ~PermessiFileVeri()
    {
        if (mOk)
            Scrivi(mPrima);
    }
    PermessiFileVeri(const PermessiFileVeri &) = delete;
    PermessiFileVeri &operator=(const PermessiFileVeri &) = delete;
    // False when the capabilities could not be read or changed.
    bool Attivi() const { return mOk; }

private:
    static bool Leggi(__user_cap_data_struct *dati)
    {
        __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &h, dati) == 0;
    }
    static bool Scrivi(__user_cap_data_struct *dati)
    {
        __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &h, dati) == 0;
    }

    __user_cap_data_struct mPrima[_LINUX_CAPABILITY_U32S_3]{};
    bool mOk = false;
};
