#pragma once

#include "models/articulo_lista_item.h"
#include "models/articulo_link_estado.h"

#include <QAbstractButton>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;

namespace nuvra {

// La píldora del estado de un link vigilado; con acción, toda la píldora se toca.
class EstadoLinkArticuloChip : public QAbstractButton {
    Q_OBJECT
public:
    EstadoLinkArticuloChip(EstadoLinkArticulo estado, bool compacto, std::function<void()> alTocar = {},
                           QWidget* parent = nullptr);

    struct Colores {
        QColor fondo;
        QColor frente;
        QString icono;
    };
    static Colores colores(EstadoLinkArticulo estado);
    EstadoLinkArticulo estado() const { return estado_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    EstadoLinkArticulo estado_;
    bool compacto_;
};

// El "Web" que abre la página del artículo en el navegador y, si el servidor dice que el
// link está roto o cambió, su chip hacia la revisión de links. Solo para quien puede ver la
// dirección web y con el ajuste encendido.
class LinkWebArticulo : public QWidget {
    Q_OBJECT
public:
    LinkWebArticulo(const ArticuloListaItem& articulo, QMargins relleno, QWidget* parent = nullptr);

    static bool visiblePara(const ArticuloListaItem& articulo);

private:
    void construir_();
    QCoro::Task<> abrir_();

    ArticuloListaItem articulo_;
    QMargins relleno_;
    QString direccion_;
    QHBoxLayout* fila_ = nullptr;
    QPointer<QWidget> indicador_;
};

// El chip del estado del link de un artículo: se pide una vez, nunca para ids menores que 1,
// y solo se ve si el link está roto o cambió.
class IndicadorEstadoLink : public QWidget {
    Q_OBJECT
public:
    explicit IndicadorEstadoLink(qint64 idArticulo, QWidget* parent = nullptr);

private:
    QCoro::Task<> cargar_();
    void construir_();

    qint64 idArticulo_;
    std::optional<ArticuloLinkEstado> estado_;
};

// Pone el link web en los enlaces de la lista de artículos (panel de vista previa).
void instalarEnlaceLinkWebArticulo();

} // namespace nuvra
