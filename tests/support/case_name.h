// Names a parameterised test after its case's `name` field, in the letters gtest allows.
#pragma once

#include <cctype>
#include <string>

namespace testsupport {

struct CaseName {
    template <class Info> std::string operator()(const Info& info) const {
        std::string n = info.param.name;
        for (char& ch : n) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                {
                    {
                        {
                            {
                                {
                                    { ch = '_'; }
                                }
                            }
                        }
                    }
                }
            }
        }
        return n;
    }
};

} // namespace testsupport
