#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// El calendario para elegir un día entre `minimo` y `maximo`, abierto en `inicial`, sobre la
// ventana de `contexto`. Da el día elegido, o nada si se cancela o se toca fuera. `ayuda`, si
// la hay, va arriba del calendario.
[[nodiscard]] QCoro::Task<std::optional<QDate>> pedirDiaCalendario(QWidget* contexto, QDate minimo, QDate maximo,
                                                     QDate inicial, QString nombre, QString ayuda = {});

// El mismo calendario sobre la ventana activa o, si no hay, sobre la pantalla de arriba del
// navegador: para quien lo pide sin tener a mano una pantalla, como un controlador.
[[nodiscard]] QCoro::Task<std::optional<QDate>> pedirDiaCalendarioEnVentanaActiva(QDate minimo, QDate maximo, QDate inicial,
                                                                    QString nombre, QString ayuda = {});

} // namespace nuvra
