#pragma once
// The registration form a new player fills when a zone asks for it.
#include <cstdint>

#include "platform/String.h"

struct cRegistrationForm {
    String email;     // at most 63 characters, required by the form
    String realName;  // at most 31
    String city;      // at most 31
    String state;     // state or country, at most 23
    uint8_t age = 0;
    uint8_t sex = 'F';  // 'M' or 'F'
    uint8_t fromHome = 0, fromWork = 0, fromSchool = 0;
};
