# Where an installation puts things, and the helpers the programs' and
# libraries' own CMakeLists.txt call to be installed. The desktop
# integration (file types, menu entries, icons, the Debian package) lives in
# packaging/.
include(GNUInstallDirs)

# Debian names the documentation folder after the package, in lower case.
set(MERIVO_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/merivo")
set(MERIVO_INSTALL_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/merivo")
# In-process servers (the viewer library) are found through their
# registration, not through the linker's search path.
set(MERIVO_INSTALL_SERVERDIR "${CMAKE_INSTALL_LIBDIR}/merivo")
# Registration files of a system-wide installation, read after the user's own.
set(MERIVO_INSTALL_CLASSESDIR "${MERIVO_INSTALL_DATADIR}/classes")

# The data folder as seen from a program in bin/ and from a library in the
# server folder: the programs find their data relative to themselves first,
# so an installation unpacked or moved elsewhere still finds its own.
file(RELATIVE_PATH MERIVO_DATADIR_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/merivo")
file(RELATIVE_PATH MERIVO_DATADIR_FROM_SERVERDIR "${CMAKE_INSTALL_FULL_LIBDIR}/merivo"
     "${CMAKE_INSTALL_FULL_DATADIR}/merivo")

# The version every program shows for --version.
add_library(merivo_version INTERFACE)
target_compile_definitions(merivo_version INTERFACE MERIVO_VERSION="${PROJECT_VERSION}")

# A program of the installation: into bin/. Programs whose folder does not
# call this are still installed (packaging/ catches them); calling it states
# the intent where the program is defined.
function(merivo_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  set_property(GLOBAL APPEND PROPERTY MERIVO_INSTALLED_PROGRAMS ${target})
endfunction()

# An in-process server (a shared library with DllGetClassObject and its kin)
# and its system-wide registration: the file the class registry reads for
# `clsid` (written "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"), naming the
# installed library. The file belongs to the installation, so removing the
# package removes the registration with it.
function(merivo_install_inprocess_server target clsid description)
  install(TARGETS ${target} LIBRARY DESTINATION "${MERIVO_INSTALL_SERVERDIR}")
  string(TOUPPER "${clsid}" clsid)
  # Written at install time: the prefix may be given only then (--prefix).
  install(CODE "
    set(library \"\${CMAKE_INSTALL_PREFIX}/${MERIVO_INSTALL_SERVERDIR}/$<TARGET_FILE_NAME:${target}>\")
    set(registration \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MERIVO_INSTALL_CLASSESDIR}/${clsid}.conf\")
    message(STATUS \"Installing: \${registration}\")
    file(WRITE \"\${registration}\" \"Description=${description}\\nInprocServer=\${library}\\n\")
  ")
endfunction()

# A local server: the program `target` serving the class `clsid` to other
# processes through the session bus under `bus_name`. Installs the class's
# system-wide registration (read after the user's own, as for in-process
# servers) and the bus's activation file, which starts the program with
# "/Automation" when a host asks for the name. Further classes the program
# serves on the same name follow as pairs: [clsid description]...
# The files belong to the installation, so removing the package
# unregisters the server.
function(merivo_install_local_server target clsid bus_name description)
  list(LENGTH ARGN extra)
  math(EXPR odd "${extra} % 2")
  if(odd)
    message(FATAL_ERROR "merivo_install_local_server(${target}): each further class needs a clsid and a description")
  endif()
  get_property(installed GLOBAL PROPERTY MERIVO_INSTALLED_PROGRAMS)
  if(NOT target IN_LIST installed)
    merivo_install_program(${target})
  endif()
  set(registrations "")
  set(classes "${clsid}" "${description}" ${ARGN})
  while(classes)
    list(POP_FRONT classes class_id class_description)
    string(TOUPPER "${class_id}" class_id)
    string(APPEND registrations "
    set(registration \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MERIVO_INSTALL_CLASSESDIR}/${class_id}.conf\")
    message(STATUS \"Installing: \${registration}\")
    file(WRITE \"\${registration}\" \"Description=${class_description}\\nLocalServer=\${program}\\nBusName=${bus_name}\\n\")")
  endwhile()
  install(CODE "
    set(program \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\")${registrations}
    set(service \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dbus-1/services/${bus_name}.service\")
    message(STATUS \"Installing: \${service}\")
    file(WRITE \"\${service}\" \"[D-BUS Service]\\nName=${bus_name}\\nExec=\${program} /Automation\\n\")
  ")
endfunction()
