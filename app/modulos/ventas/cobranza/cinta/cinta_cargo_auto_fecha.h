#pragma once

#include <QDate>
#include <QString>

namespace nuvra {

// La fecha como la espera el servidor: año a cuatro cifras, mes y día a dos, unidos con "-"
// (2025-03-05). La usan los cargos automáticos de la cinta y la conciliación de la terminal.
// Sin fecha válida, vacío.
QString fechaApi(const QDate& fecha);

} // namespace nuvra
