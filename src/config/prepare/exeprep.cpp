// Preparing a ZORV.EXE: locating its settings blocks and writing them.
