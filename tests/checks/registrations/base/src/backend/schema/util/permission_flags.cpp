// Pairs each permission's key and label with the matching member of two types.
const PermissionFlag flags[] = {
    {"shift_c", "Crear turno", {}, 10, &R::shiftC, &A::shiftC},
    {"shift_r", "Ver turnos", {}, 10, &R::shiftR, &A::shiftR},
};
