// Control ids of the module's dialogs.
#pragma once

// Composition dialog "Kelvra Input Dialog".
inline constexpr int IDC_KEL_LOAD = 1001;
inline constexpr int IDC_KEL_MATERIAL = 1002;
inline constexpr int IDC_KEL_START = 1003;
inline constexpr int IDC_KEL_END = 1004;
inline constexpr int IDC_KEL_STEP = 1005;
inline constexpr int IDC_KEL_LIMIT = 1006;
inline constexpr int IDC_KEL_GRAPHITE = 1007;
inline constexpr int IDC_KEL_COMPOSITION = 1009;
inline constexpr int IDC_KEL_LOAD_RESULT = 1027;
inline constexpr int IDC_KEL_SAVE = 1028;
inline constexpr int IDC_KEL_PEARLITIC = 1029;
inline constexpr int IDC_KEL_AUSTENITIC = 1030;
inline constexpr int IDC_KEL_CEQ = 1031;
// Console dialog "Material Property Calculator".
inline constexpr int IDC_CON_OUTPUT = 1032;
inline constexpr int IDC_CON_START = 1033;
inline constexpr int IDC_CON_TERMINATE = 1034;
inline constexpr int IDC_CON_PAUSE = 1035;
inline constexpr int IDC_CON_STOP = 1036;
// Property graph dialog "Property Graph" and "Apply...".
inline constexpr int IDC_GRA_SAVE = 1008;
inline constexpr int IDC_GRA_CURVES = 1020;
inline constexpr int IDC_GRA_GRAPH = 1021;
inline constexpr int IDC_GRA_RAW = 1022;
inline constexpr int IDC_GRA_NOTE = 1023; // says when the result has no liquidus
inline constexpr int IDC_GRA_SYMBOL = 1024;
inline constexpr int IDC_GRA_APPLY = 1025;
inline constexpr int IDC_EXP_LIST = 1026;
