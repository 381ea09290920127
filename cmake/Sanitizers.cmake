# Sanitizer flags for the whole tree (TARVOLIN_SANITIZE)
