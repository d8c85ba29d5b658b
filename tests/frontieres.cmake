# The front ends present what the commands return and repeat none of their work: no file of ui/,
# cli/, the R and Python bindings or web/ calls a reader, a statistic or a writer of the engine
# itself. Run as: cmake -DRACINE=<repository> -P frontieres.cmake
cmake_policy(SET CMP0009 NEW)
set(appels_moteur
  "Lecture(Entree|Decompte|Donnees|TablePopulations|Groupes|TableGroupes)[A-Za-z]*[ \t]*\\("
  "(DonneesDeMatrice|DecompteDeScores|TableConservation|TailleProposee)[ \t]*\\("
  "Calcul(Courbes|Table|Rarefaction|Polymorphisme|PriveesGroupes)[ \t]*\\("
  "(ResumeDescripteurs[A-Za-z]*|EcrireResume|TexteResume|ComparerPaires|TesterGroupes|TestPermutation)[ \t]*\\("
  "(EcrireCsv[A-Za-z]*|EcrireFichierComptes|EcrireSortiesDuRun|EcritureResultats|RefusDesSorties|TexteCsv[A-Za-z]*)[ \t]*\\(")
file(GLOB_RECURSE fichiers
  ${RACINE}/ui/*.cpp ${RACINE}/ui/*.h ${RACINE}/cli/*.cpp
  ${RACINE}/r/raremark/src/liaison.cpp ${RACINE}/python/src/*.cpp ${RACINE}/web/moteur/*.cpp)
set(fautes "")
foreach(f ${fichiers})
  file(STRINGS ${f} lignes)
  set(n 0)
  foreach(ligne IN LISTS lignes)
    math(EXPR n "${n} + 1")
    foreach(motif ${appels_moteur})
      # A whole name only: CommandeTexteResume is the command, TexteResume the writer it calls.
      if(ligne MATCHES "(^|[^A-Za-z0-9_])${motif}")
        file(RELATIVE_PATH relatif ${RACINE} ${f})
        string(APPEND fautes "  ${relatif}:${n}: ${CMAKE_MATCH_0}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(fautes)
  message(FATAL_ERROR "A front end calls the engine's readers, statistics or writers itself, not through a command:\n${fautes}")
endif()
