#pragma once

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class EtiquetasArticulosController;
struct NodoJerarquia;

// Una entrada del menú de opciones de un renglón del árbol; sin texto, un separador.
struct ItemMenuJerarquia {
    QString texto;
    QString valor;
    bool separador() const { return valor.isEmpty(); }
};

// Las entradas del menú del renglón, armadas cada vez que se abre.
QList<ItemMenuJerarquia> itemsMenuNodoJerarquia(const EtiquetasArticulosController& c,
                                                const NodoJerarquia& n);
// Corre lo que pide la entrada elegida; un valor que no es de ninguna entrada no hace nada.
void elegirEnMenuNodoJerarquia(EtiquetasArticulosController& c, const NodoJerarquia& n, const QString& valor);

// Los comandos generales "Crear" y "Quitar". Si la pantalla se cierra mientras una hoja está
// abierta, el comando termina sin correr nada.
QCoro::Task<> abrirMenuCrearJerarquia(QWidget* pantalla, EtiquetasArticulosController* c);
QCoro::Task<> abrirMenuQuitarJerarquia(QWidget* pantalla, EtiquetasArticulosController* c);

} // namespace nuvra
