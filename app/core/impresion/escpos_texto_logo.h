#pragma once

#include <QString>

namespace nuvra {

// El texto con solo caracteres de Latin-1: comillas tipográficas, guiones largos, puntos
// suspensivos, viñeta y euro pasan a su forma simple; lo demás fuera de Latin-1, a "?".
QString textoTicketLatin1(const QString& texto);

} // namespace nuvra
