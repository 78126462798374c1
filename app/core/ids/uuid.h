#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// Ids de los registros, operaciones y peticiones en cola creados en el equipo: texto de 36
// caracteres en minúsculas (8-4-4-4-12).

// Versión 7: los primeros 48 bits son la hora Unix en milisegundos, así los ids nuevos se
// ordenan por momento de creación. Es la que usa el programa.
QString nuevoUuid();
QString uuidV7();
// Versión 4: todo azar.
QString uuidV4();

// El texto, sin blancos alrededor y en minúsculas, tiene la forma 8-4-4-4-12 hexadecimal
// (sin mirar versión ni variante).
bool esUuidValido(const QString& texto);
// La cifra de versión (posición 14) de un UUID válido; nullopt si no lo es.
std::optional<int> versionUuid(const QString& texto);

} // namespace nuvra
