#pragma once

#include "core/impresion/niimbot/niimbot_catalogo_rollos.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Los diálogos de la pantalla de etiquetas de cable: el rollo que la impresora reportó y
// ninguna lista conoce, las copias de una reimpresión y la confirmación de ocultar. Cerrar
// sin botón (tocar fuera, Esc) contesta como "Cancelar".

// Los rollos que ofrece el diálogo, en su orden; el primero es el de cable del catálogo.
const QList<RolloNiimbot>& rollosConocidosEtiquetaCable();
// El rollo que empieza elegido: `actual` si es uno de los conocidos (sin contar cuántas
// etiquetas trae), si no el primero.
RolloNiimbot rolloPreseleccionadoEtiquetaCable(const std::optional<RolloNiimbot>& actual);
// Lo que da "Usar": el elegido, o con "Otra medida" un rollo de 12 mm con el largo (5 a 300)
// y la cola (0 a 200; vacía o ilegible cuenta 0) escritos, con coma o punto decimal.
std::optional<RolloNiimbot> resultadoRolloEtiquetaCable(bool otraMedida, const RolloNiimbot& elegido,
                                                        const QString& largo, const QString& cola);

QCoro::Task<std::optional<RolloNiimbot>> dialogoElegirRollo(std::optional<RolloNiimbot> actual, QString mensaje,
                                                            QString titulo, QWidget* contexto = nullptr);
// De 1 a 99 copias, o nada si se cancela.
QCoro::Task<std::optional<int>> dialogoCopias(QString titulo, QWidget* contexto = nullptr);
// Verdadero solo con "Aceptar".
QCoro::Task<bool> dialogoConfirmar(QString mensaje, QWidget* contexto = nullptr);

} // namespace nuvra
