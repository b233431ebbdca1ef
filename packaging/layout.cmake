# SPDX-License-Identifier: MIT
# Where an install puts the program's files, under the prefix; read by ui/ (the program finds its
# templates from its own folder) and by packaging/ (the install rules).
#
# The program file keeps its name, Cheques: the caption of every message box is the program
# file's own name. The command on the user's path, bin/cheques, is a link to it, and Linux
# reports the file the link leads to as the program's own.
include(GNUInstallDirs)
if(WIN32)
    set(CHEQUES_INSTALL_PROGRAMDIR .)
    set(CHEQUES_INSTALL_DATADIR .)
else()
    set(CHEQUES_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/cheques)
    set(CHEQUES_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/cheques)
endif()
file(RELATIVE_PATH CHEQUES_DATA_FROM_PROGRAM /${CHEQUES_INSTALL_PROGRAMDIR}
     /${CHEQUES_INSTALL_DATADIR})
if(CHEQUES_DATA_FROM_PROGRAM STREQUAL "")
    set(CHEQUES_DATA_FROM_PROGRAM .)
endif()

# The maker's web address, read from the one place the program keeps it; the desktop metadata's
# identifier is its host name reversed (https://cheques.example/ gives example.cheques.cheques).
file(STRINGS ${CMAKE_SOURCE_DIR}/ui/layout.cpp maker_line REGEX "kMakerAddress = \"")
if(NOT maker_line MATCHES "\"(https?://([^/\"]+)/?[^\"]*)\"")
    message(FATAL_ERROR "The maker's address (kMakerAddress) was not found in ui/layout.cpp")
endif()
set(CHEQUES_MAKER_ADDRESS ${CMAKE_MATCH_1})
string(REGEX REPLACE "^www\\." "" CHEQUES_MAKER_HOST ${CMAKE_MATCH_2})
if(NOT CHEQUES_MAKER_ADDRESS MATCHES "/$")
    string(APPEND CHEQUES_MAKER_ADDRESS /)
endif()
string(REPLACE "." ";" host_parts ${CHEQUES_MAKER_HOST})
list(REVERSE host_parts)
list(JOIN host_parts "." reversed_host)
string(TOLOWER "${reversed_host}.cheques" CHEQUES_APPSTREAM_ID)
