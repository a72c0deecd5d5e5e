/*
 * Clears the capabilities of the calling thread with a raw system call.
 */
#include "tests/support/Privileges.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>

namespace testing_support {

bool dropPrivileges() {
    __user_cap_header_struct self{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 spreads the capability bits over two structures; zeros leave none effective,
    // permitted or inheritable.
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> none{};
    return syscall(SYS_capset, &self, none.data()) == 0;
}

} // namespace testing_support
