// The suffix that tells the variations of one stage apart in the names made from its stem (its
// ranking file, its proposed replay name): a stage entered with a common variable set to a value.
#pragma once

#include <string>

// Before a trailing "." (which stays the last character), "_c", the variable number in three digits
// and "_" with the value: "w01." with variable 5 and value 2 becomes "w01_c005_2.". A stem without a
// trailing "." gets the suffix at its end.
void AppendVariationSuffix(std::string& strStem, int nVar, int nValue);
