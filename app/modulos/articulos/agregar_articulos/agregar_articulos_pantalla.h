#pragma once

#include "core/escaner/prellenado_alta_escaneo.h"
#include "models/articulo_lista_item.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace nuvra {

class AgregarArticulosController;

// Lo que ve quien no puede dar de alta ni editar artículos: la barra con el título y el
// aviso; al mostrarse deja la ruta con el resultado false si hay a dónde volver.
class BloqueoSinPermisoArticulo : public QWidget {
    Q_OBJECT
public:
    explicit BloqueoSinPermisoArticulo(const QString& titulo, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    bool avisado_ = false;
};

// La página "/agregar-articulo": los campos que se desplazan y el pie fijo debajo, o el
// bloqueo cuando la sesión no puede dar de alta ni editar artículos. Se rehace cuando
// cambian los derechos de la sesión.
class AgregarArticulosPantalla : public QWidget {
    Q_OBJECT
public:
    explicit AgregarArticulosPantalla(QWidget* parent = nullptr);
    ~AgregarArticulosPantalla() override;

    static QString tituloBarra(bool editando);

private:
    void construir_();

    QPointer<AgregarArticulosController> ctrl_;
    QVBoxLayout* raiz_ = nullptr;
    QPointer<QWidget> contenido_;
    std::optional<bool> admitidoVista_;
};

// El formulario de alta como página de pantalla completa sobre la pantalla actual, con su
// propio controlador (etiqueta "agregar_articulo_dialog"). Da el artículo guardado, o nada.
class AgregarArticuloDialog {
public:
    AgregarArticuloDialog() = delete;

    static QString tituloDialogo(bool editando);
    static QCoro::Task<std::optional<ArticuloListaItem>>
    mostrar(std::optional<PrellenadoAltaEscaneo> prellenadoEscaneo = std::nullopt,
            std::optional<QString> textoBusquedaInicial = std::nullopt);
};

// Pone el diálogo del formulario en los enlaces que usan el catálogo y el editor de ventas.
void instalarEnlacesFormularioArticulo();

} // namespace nuvra
