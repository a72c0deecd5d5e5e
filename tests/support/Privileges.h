#pragma once

namespace testing_support {

/// Makes permissions bind root too, for the rest of the process. Becoming another user would lock the test out of a
/// private TMPDIR.
bool dropPrivileges();

} // namespace testing_support
