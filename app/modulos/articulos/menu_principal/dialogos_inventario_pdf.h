#pragma once

#include "modulos/articulos/services/pdf_inventario_articulos_service.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Los diálogos que piden el orden y las columnas del inventario en PDF. Tocar fuera, Esc o
// "Cancelar" cierran sin valor.

// Un renglón de una lista de opciones: título, la línea de abajo (puede ir vacía) y su clave.
struct OpcionDialogoInventario {
    QString nombre; // objectName, clave ASCII fija
    QString titulo;
    QString linea;
};

// La lista de renglones con chevron; da el índice del elegido. Con `alRestablecer`, el
// diálogo lleva "Restablecer", que cierra sin valor y después la llama.
QCoro::Task<std::optional<int>> dialogoListaInventario(QString nombreDialogo, QString titulo,
                                                       QList<OpcionDialogoInventario> opciones,
                                                       std::function<void()> alRestablecer = {},
                                                       QWidget* contexto = nullptr);

// "Columnas del PDF": las casillas sobre una copia de `opciones`. "Continuar" la da solo
// con alguna columna a la vista ("Foto" cuenta solo con `conImagenes`, "Costo" solo con
// `conCosto`); si no, avisa y sigue abierto. Una casilla oculta conserva lo que traía.
QCoro::Task<std::optional<InventarioPdfColumnasOpciones>>
dialogoColumnasInventario(bool conImagenes, bool conCosto, InventarioPdfColumnasOpciones opciones,
                          QWidget* contexto = nullptr);

// Si con esas opciones el reporte tendría alguna columna.
bool hayColumnaInventario(bool conImagenes, bool conCosto, const InventarioPdfColumnasOpciones& opciones);

} // namespace nuvra
