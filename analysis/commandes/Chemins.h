#pragma once
// Paths as a front end hands them over, checked before any file is touched.

#include <string>

// Raises EDonneesRefusees for a path that holds a NUL byte: the system would end the path there and
// open another file than the one named. Python's and R's strings can hold one.
void RefuserCheminAvecNul(const std::string& chemin);
