#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace nuvra {

class KitFormularioController;
class ListaLineasFormulario;

// El formulario de un kit: nombre, SKU, claves SAT, precio, textos, componentes con su
// buscador, la importación de una precarga, costo y margen, y el TXT para el proveedor.
class KitFormularioPantalla : public QWidget {
    Q_OBJECT
public:
    explicit KitFormularioPantalla(QWidget* parent = nullptr);

    ListaLineasFormulario* listaComponentes() const { return lista_; }
    // La hoja que edita la cantidad y el costo del componente n.
    QCoro::Task<> abrirEditorLinea(int indice);

private:
    QWidget* construirFormulario_();
    void pintarCosto_();

    KitFormularioController& c_;
    ListaLineasFormulario* lista_ = nullptr;
    QLabel* costo_ = nullptr;
    QLabel* margen_ = nullptr;
};

} // namespace nuvra
