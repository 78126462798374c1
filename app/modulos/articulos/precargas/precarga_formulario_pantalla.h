#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;

namespace nuvra {

class ListaLineasFormulario;
class PrecargaFormularioController;

// El formulario de una precarga: nombre, buscador con sus sugerencias, la precarga de base,
// los renglones, las notas y el total.
class PrecargaFormularioPantalla : public QWidget {
    Q_OBJECT
public:
    explicit PrecargaFormularioPantalla(QWidget* parent = nullptr);

    ListaLineasFormulario* listaLineas() const { return lista_; }
    // La hoja que edita el nombre en documento, la cantidad y el precio del renglón n.
    QCoro::Task<> abrirEditorLinea(int indice);

private:
    QWidget* construirFormulario_();
    // Da de alta el artículo buscado y abre su renglón.
    QCoro::Task<> crearArticuloDesdeBusqueda_();

    PrecargaFormularioController& c_;
    ListaLineasFormulario* lista_ = nullptr;
};

} // namespace nuvra
