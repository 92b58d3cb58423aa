// The unit that carries a shared precompiled header (cmake/ContractsTargets.cmake).
