#include "testsupport/permissionbits.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned OverrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

struct Capabilities
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

bool read(Capabilities &caps)
{
    return ::syscall(SYS_capget, &caps.header, caps.data) == 0;
}

bool write(Capabilities &caps)
{
    return ::syscall(SYS_capset, &caps.header, caps.data) == 0;
}

} // namespace

PermissionBits::PermissionBits()
{
    Capabilities caps;
    if (!read(caps))
        return;
    if ((caps.data[0].effective & OverrideBits) == 0) {
        m_apply = true;
        return;
    }
    // Only the effective set changes; the permitted set keeps the
    // capabilities, so the destructor can take them back.
    caps.data[0].effective &= ~OverrideBits;
    m_dropped = write(caps);
    m_apply = m_dropped;
}

PermissionBits::~PermissionBits()
{
    Capabilities caps;
    if (!m_dropped || !read(caps))
        return;
    caps.data[0].effective |= OverrideBits & caps.data[0].permitted;
    write(caps);
}
