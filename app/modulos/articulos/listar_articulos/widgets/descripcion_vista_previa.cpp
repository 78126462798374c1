/*
 * Shows an article's description in a collapsible block, loading it through the list controller
 * when there is one. cargar() resets the text and starts the read, leerDescripcion_() stores the
 * answer, and mostrar() derives the visibility of every part from cargando_, expandida_ and
 * descripcion_. Code that changes one of those three has to call mostrar() afterwards. The counter
 * vuelta_ ties each answer to the load that asked for it.
 */
#include "modulos/articulos/listar_articulos/widgets/descripcion_vista_previa.h"

#include "core/ui/descripcion_articulo_editor.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

class Encabezado : public QWidget {
public:
    Encabezado(std::function<void()> alTocar, QWidget* parent)
        : QWidget(parent)
        , alTocar_(std::move(alTocar)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Counts as a tap only if the left button is released inside the header, so dragging out
        // cancels it. alTocar_ is called unchecked and must hold a function.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) alTocar_();
    }

private:
    std::function<void()> alTocar_;
};

} // namespace

DescripcionVistaPreviaExpandible::DescripcionVistaPreviaExpandible(const ArticuloListaItem& articulo,
                                                                   QWidget* parent)
    : QFrame(parent)
    , articulo_(articulo) {
    setObjectName(QStringLiteral("descripcionVistaPrevia"));
    caja_ = new QVBoxLayout(this);
    caja_->setContentsMargins(0, 0, 0, 0);
    caja_->setSpacing(4);
    progreso_ = new IndicadorCircular(18, 2, this);
    progreso_->setObjectName(QStringLiteral("cargandoDescripcion"));
    caja_->addWidget(progreso_, 0, Qt::AlignLeft);

    encabezado_ = new Encabezado([this] { alternar(); }, this);
    encabezado_->setObjectName(QStringLiteral("encabezadoDescripcion"));
    auto* h = new QHBoxLayout(encabezado_);
    h->setContentsMargins(0, 0, 0, 0);
    auto* titulo = new QLabel(QStringLiteral(u"Descripción"), encabezado_);
    titulo->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    flecha_ = new QToolButton(encabezado_);
    flecha_->setObjectName(QStringLiteral("flechaDescripcion"));
    flecha_->setAutoRaise(true);
    // The tool button handles its own mouse events and they do not reach the header, so it needs
    // this connection; one click still toggles once.
    connect(flecha_, &QToolButton::clicked, this, [this] { alternar(); });
    h->addWidget(titulo, 1);
    h->addWidget(flecha_);
    caja_->addWidget(encabezado_);

    marco_ = new QScrollArea(this);
    marco_->setObjectName(QStringLiteral("marcoDescripcion"));
    marco_->setFixedHeight(180);
    marco_->setWidgetResizable(true);
    marco_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    caja_->addWidget(marco_);
    // Comes last because it ends in mostrar(), which uses all the widgets created above.
    cargar();
}

void DescripcionVistaPreviaExpandible::setArticulo(const ArticuloListaItem& articulo) {
    // Compared before articulo_ is overwritten. With the same id the stored data is still
    // replaced, but nothing is loaded again.
    const bool otro = articulo.idArticulo != articulo_.idArticulo;
    articulo_ = articulo;
    if (!otro) return;
    expandida_ = true;
    cargar();
}

void DescripcionVistaPreviaExpandible::alternar() {
    expandida_ = !expandida_;
    mostrar();
}

void DescripcionVistaPreviaExpandible::cargar() {
    const int vuelta = ++vuelta_;
    descripcion_.clear();
    auto* lista = buscarSiExiste<ListarArticulosController>();
    if (!lista) {
        // Without a controller the row's own description is used at once, and a missing one
        // becomes an empty text.
        descripcion_ = articulo_.descripcion.value_or(QString()).trimmed();
        cargando_ = false;
        mostrar();
        return;
    }
    cargando_ = true;
    // Shows the progress indicator and hides the previous description before the read starts.
    mostrar();
    lanzar(leerDescripcion_(lista, articulo_, vuelta), QStringLiteral("DescripcionVistaPreviaExpandible.cargar"));
}

// The parameters are taken by value so that they live in the coroutine's frame across the
// suspension.
QCoro::Task<> DescripcionVistaPreviaExpandible::leerDescripcion_(QPointer<ListarArticulosController> lista,
                                                                 ArticuloListaItem articulo, int vuelta) {
    if (!lista) co_return;
    auto tarea = lista->cargarDescripcionArticulo(articulo);
    const QString texto = co_await std::move(tarea);
    // If article A loads as 1 and B is chosen meanwhile, vuelta_ is 2; A's answer finds 1 != 2 and
    // is dropped, leaving cargando_ for B's answer to clear.
    if (vuelta_ != vuelta) co_return;
    descripcion_ = texto;
    cargando_ = false;
    mostrar();
}

void DescripcionVistaPreviaExpandible::mostrar() {
    progreso_->setVisible(cargando_);
    const bool hay = !cargando_ && !descripcion_.isEmpty();
    encabezado_->setVisible(hay);
    flecha_->setText(expandida_ ? QStringLiteral("▲") : QStringLiteral("▼"));
    marco_->setVisible(hay && expandida_);
    // The view remembers its text in the "texto" property, so folding and unfolding reuses it and
    // only another description builds a new one. setWidget() deletes the view it replaces.
    if (hay && (!marco_->widget() || marco_->widget()->property("texto").toString() != descripcion_)) {
        auto* vista = new DescripcionArticuloVista(descripcion_, {}, marco_);
        vista->setProperty("texto", descripcion_);
        marco_->setWidget(vista);
    }
}

} // namespace nuvra
