#pragma once

#include <QPushButton>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El botón «Etiquetas» de la barra de filtros en pantallas angostas: abre el diálogo.
class BotonFiltrosEtiquetasMovil : public QPushButton {
    Q_OBJECT
public:
    explicit BotonFiltrosEtiquetasMovil(QWidget* parent = nullptr);
};

// El diálogo de etiquetas de pantalla completa: edita lo pendiente y solo «Aplicar filtros»
// lo lleva a la lista. Al abrir y al cerrar, lo pendiente vuelve a ser lo aplicado.
class FiltrosEtiquetasMovilDialog {
public:
    static QCoro::Task<> mostrar(QWidget* context);
};

} // namespace nuvra
