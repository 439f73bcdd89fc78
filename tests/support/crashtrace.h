#pragma once
// A test that crashes prints its stack on stderr before it dies, so that a
// crash seen once in a full run on a busy machine leaves more than a name.

namespace tw::test {

void printStackOnCrash();

} // namespace tw::test
