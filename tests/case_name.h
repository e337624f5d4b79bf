#pragma once

#include <gtest/gtest.h>
#include <string>

namespace cb::test {

// Names each row of a table-driven test after its `name` member.
struct CaseName {
    template <typename T>
    std::string operator()(const testing::TestParamInfo<T>& row) const {
        return row.param.name;
    }
};

}  // namespace cb::test
