/*
 * Shows the preload form and turns typing, taps, swipes and drags into calls on its controller.
 * The constructor stacks a loading indicator and the form under a bar whose button saves. The form
 * joins text fields, a suggestion area rebuilt from the current query and a list whose rows are
 * painted by a delegate straight from the controller's lines. Changes flow one way: the controller
 * updates its lines and an observer refreshes the rows, the empty state, the count and the total.
 * Editing a line happens in a sheet that is awaited, and its result is applied only after it
 * closes.
 */
#include "modulos/articulos/precargas/precarga_formulario_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/layout_centrado.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/crear_articulo_desde_busqueda.h"
#include "modulos/articulos/kits/lista_lineas_formulario.h"
#include "modulos/articulos/kits/mini_foto_formulario.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "modulos/articulos/precargas/precarga_formulario_controller.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "modulos/ventas/services/precarga_aplicar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPrecargaPantalla = QStringLiteral("PrecargaFormularioPantalla");

using piezas_kit::campoFormulario;

// Gives the list its row count, the name for display and a key for each line. The delegate takes
// everything else from the controller by row number, so the model must be refreshed whenever the
// lines change.
class ModeloLineasPrecarga : public ModeloLista<PrecargaItem> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const PrecargaItem& l, int rol) const override {
        if (rol == Qt::DisplayRole) return l.nombreLinea;
        // The key follows the article and not the row: article 42 gives "linea-42" before and
        // after a move.
        if (rol == Qt::UserRole) return QStringLiteral("linea-") + QString::number(l.idArticulo);
        return {};
    }
};

// Un renglón: asa, foto de 40, nombre y detalle, editar, menos, cantidad, más y el precio sin
// centavos. Deslizado, deja ver la franja de quitar en el color de error.
class DelegadoLineaCompacta : public QStyledItemDelegate {
public:
    // Row measures in pixels. zonas uses the button, price and quantity sizes for both drawing and
    // hit testing, so a change here moves the two together.
    static constexpr int kAlto = 64;
    static constexpr int kBoton = 32;
    static constexpr int kPrecio = 72;
    static constexpr int kCantidad = 36;

    // The list is also the delegate's parent, which ties the delegate's life to the widget it
    // points to.
    DelegadoLineaCompacta(ListaLineasFormulario* lista, PrecargaFormularioController& c)
        : QStyledItemDelegate(lista)
        , lista_(lista)
        , c_(c) {}

    // Rectangles relative to the row's top left corner; paint moves them to the real position.
    struct Zonas {
        QRect asa, foto, textos, editar, menos, cantidad, mas, precio;
    };
    // Handle and photo are placed from the left edge, the price and the buttons from the right,
    // and the texts get what remains. For a row of 360 by 64: y is 16, the photo starts at 39, the
    // price at 280, plus at 244, the quantity at 208, minus at 176 and edit at 142, which leaves
    // 52 pixels for the texts from 86.
    static Zonas zonas(QSize t) {
        Zonas z;
        const int y = (t.height() - kBoton) / 2;
        z.asa = QRect(4, y, kBoton, kBoton);
        // QRect::right() is the last pixel inside the rectangle, left + width - 1. The handle ends
        // at 35, so adding 4 starts the photo at 39 with three free pixels between them.
        z.foto = QRect(z.asa.right() + 4, (t.height() - 40) / 2, 40, 40);
        z.precio = QRect(t.width() - 8 - kPrecio, y, kPrecio, kBoton);
        z.mas = QRect(z.precio.left() - 4 - kBoton, y, kBoton, kBoton);
        z.cantidad = QRect(z.mas.left() - kCantidad, y, kCantidad, kBoton);
        z.menos = QRect(z.cantidad.left() - kBoton, y, kBoton, kBoton);
        z.editar = QRect(z.menos.left() - 2 - kBoton, y, kBoton, kBoton);
        // The text width comes to the row width minus 308, so in a narrower row it would be
        // negative; it is held at 0 and the fixed pieces keep their size.
        z.textos =
            QRect(z.foto.right() + 8, 8, qMax(0, z.editar.left() - 4 - z.foto.right() - 8), t.height() - 16);
        return z;
    }
    // Takes a point in row coordinates. Photo, texts, quantity and price give an empty name, which
    // alTocar treats as a tap to open the editor.
    static QString zonaEn(QPoint p, QSize t) {
        const Zonas z = zonas(t);
        if (z.asa.contains(p)) return QStringLiteral("asa");
        if (z.editar.contains(p)) return QStringLiteral("editar");
        if (z.menos.contains(p)) return QStringLiteral("menos");
        if (z.mas.contains(p)) return QStringLiteral("mas");
        return {};
    }

    // Only the height counts here; paint and zonas work with the width the row really gets.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kAlto}; }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& tema = AppTheme::actual().colores;
        const int fila = i.row();
        // The row number comes from the model and the data from the controller. If a repaint falls
        // while the two differ in length, the row is skipped instead of reading past the end.
        if (fila < 0 || fila >= c_.lineas.value().size()) return;
        const PrecargaItem l = c_.lineas.value().at(fila);
        const auto articulo = c_.articuloDeLinea(l.idArticulo);
        QRect r = op.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The order matters: the error band and its icon fill the still row first, then the row's
        // rectangle is shifted and its surface painted on top. With an offset of -80 the last 80
        // pixels of the band stay uncovered, and the icon lies within them.
        if (lista_->filaDeslizada() == fila) {
            p->fillRect(r, tema.error);
            iconoMaterial(QStringLiteral("delete"), tema.onError, 24)
                .paint(p, QRect(r.right() - 40, r.center().y() - 12, 24, 24));
            r.translate(lista_->desplazamiento(), 0);
            p->fillRect(r, tema.surface);
        }
        // Being dragged wins over having the focus, so a row in both states shows the stronger
        // background.
        if (lista_->filaReordenada() == fila)
            p->fillRect(r, tema.surfaceContainerHigh);
        else if (op.state & QStyle::State_HasFocus)
            p->fillRect(r, tema.surfaceContainerLow);
        const Zonas z = zonas(r.size());
        // Everything below is placed through this helper. Since r already carries the swipe
        // offset, the whole content slides with the row.
        auto en = [&r](QRect q) { return q.translated(r.topLeft()); };
        const QColor icono = tema.onSurfaceVariant;
        // The inset fits the icon to its button: 32 minus 5 on each side leaves the 22 pixels
        // requested. The edit icon uses 6 and 20 in the same way.
        iconoMaterial(QStringLiteral("drag_indicator"), icono, 22).paint(p, en(z.asa.adjusted(5, 5, -5, -5)));
        // The callback may run after this painting has ended, so it holds the viewport through a
        // guarded pointer and asks for a repaint only if it still exists.
        QPointer<QWidget> vp(lista_->viewport());
        pintarMiniFoto(p, en(z.foto), articulo ? articulo->primeraImagenDisponible() : std::nullopt,
                       PresetFormularioArticulo::precarga(), lista_, [vp] {
                           if (vp) vp->update();
                       });
        QFont fn = op.font;
        fn.setPixelSize(13);
        fn.setWeight(QFont::Bold);
        const QFontMetrics mn(fn);
        QFont fd = op.font;
        fd.setPixelSize(12);
        const QFontMetrics md(fd);
        const QRect t = en(z.textos);
        // Centres name and detail as one block with 2 pixels between them. With heights of 16 and
        // 14 the block measures 32 and starts 16 above the centre.
        const int y = t.center().y() - (mn.height() + 2 + md.height()) / 2;
        p->setFont(fn);
        p->setPen(tema.onSurface);
        p->drawText(QRect(t.left(), y, t.width(), mn.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mn.elidedText(l.nombreLinea, Qt::ElideRight, t.width()));
        QStringList partes;
        const QString sku = articulo ? articulo->sku.trimmed() : QString();
        // The SKU part is always present, with a dash when the article is not in the catalogue or
        // has none, so the detail is never blank. The other two parts are added only when they
        // have text.
        partes << QStringLiteral("SKU ") + (sku.isEmpty() ? QStringLiteral("—") : sku);
        if (articulo && !articulo->claveProdServ.trimmed().isEmpty())
            partes << articulo->claveProdServ.trimmed();
        if (articulo && !articulo->skuProveedor.trimmed().isEmpty())
            partes << articulo->skuProveedor.trimmed();
        p->setFont(fd);
        p->setPen(tema.onSurfaceVariant);
        p->drawText(QRect(t.left(), y + mn.height() + 2, t.width(), md.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    md.elidedText(partes.join(QStringLiteral(" · ")), Qt::ElideRight, t.width()));
        iconoMaterial(QStringLiteral("edit"), tema.primary, 20).paint(p, en(z.editar.adjusted(6, 6, -6, -6)));
        iconoMaterial(QStringLiteral("remove_circle_outline"), icono, 22)
            .paint(p, en(z.menos.adjusted(5, 5, -5, -5)));
        iconoMaterial(QStringLiteral("add_circle_outline"), icono, 22)
            .paint(p, en(z.mas.adjusted(5, 5, -5, -5)));
        QFont fc = op.font;
        fc.setPixelSize(13);
        fc.setWeight(QFont::DemiBold);
        p->setFont(fc);
        p->setPen(tema.onSurface);
        p->drawText(en(z.cantidad), Qt::AlignCenter, piezas_kit::textoCantidad(l.cantidad));
        // Cents are dropped only in the drawing; the line keeps its full price and the editor
        // shows it with two decimals.
        p->drawText(en(z.precio), Qt::AlignRight | Qt::AlignVCenter,
                    formatoMoneda(l.precioUnitario, {.decimales = 0}));
        // The last row carries no divider.
        if (fila + 1 < i.model()->rowCount()) {
            p->setPen(tema.outlineVariant);
            p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        p->restore();
    }

private:
    ListaLineasFormulario* lista_;
    PrecargaFormularioController& c_;
};

// The label is created without a parent; the layout that receives it gives it one. The colour is
// fixed when the label is made, and the text wraps, so a long hint grows downwards.
QLabel* textoChico(const QString& texto, int px, const QColor& color) {
    auto* l = new QLabel(texto);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setWordWrap(true);
    return l;
}

} // namespace

PrecargaFormularioPantalla::PrecargaFormularioPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<PrecargaFormularioController>()) {
    setObjectName(QStringLiteral("precargaFormularioPantalla"));
    QPointer<PrecargaFormularioController> pc(&c_);
    QPointer<PrecargaFormularioPantalla> yo(this);
    // A dialog context that is already set is kept. The one given here returns null once this page
    // has been destroyed.
    if (!c_.contextoDialogos) c_.contextoDialogos = [yo]() -> QWidget* { return yo.data(); };
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    AppTituloAppbar::Opciones barra;
    auto* guardar = new piezas_kit::BotonOcupado(QStringLiteral("Guardar"), QIcon(), 18);
    guardar->setObjectName(QStringLiteral("guardarPrecarga"));
    connect(guardar, &QPushButton::clicked, this, [pc] {
        if (pc) lanzar(pc->guardar(), kOrigenPrecargaPantalla);
    });
    // The same flag that makes guardar ignore a second call drives the button, so what is seen and
    // what is accepted agree.
    observar(guardar, c_.guardando, [guardar](bool v) { guardar->setOcupado(v); });
    barra.acciones = {guardar};
    // The title is chosen once, when the page is built. A copy has no idPrecarga yet, so it is
    // announced as a new preload.
    raiz->addWidget(new AppTituloAppbar(
        c_.idPrecarga ? QStringLiteral("Editar precarga") : QStringLiteral("Nueva precarga"), barra, this));

    auto* cuerpo = new QWidget;
    // Both pages exist from the start and loading only switches between them, so the fields are
    // already linked when the record's texts arrive.
    auto* pila = new QStackedLayout(cuerpo);
    auto* cargando = new QWidget;
    (new QVBoxLayout(cargando))->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* centro = new QWidget;
    auto* filaCentro = new LayoutCentrado(centro);
    filaCentro->setContentsMargins(8, 8, 8, 8);
    // The maximum includes the margins: 560 for the form plus 8 on each side.
    filaCentro->setAnchoMaximo(560 + 16);
    filaCentro->addWidget(construirFormulario_());
    pila->addWidget(cargando);
    pila->addWidget(centro);
    observar(cuerpo, c_.cargando,
             [pila, cargando, centro](bool v) { pila->setCurrentWidget(v ? cargando : centro); });
    raiz->addWidget(cuerpo, 1);
}

// Builds the whole panel and leaves lista_ set, which the line observers rely on. The panel has no
// parent until the caller adds it to a layout.
QWidget* PrecargaFormularioPantalla::construirFormulario_() {
    const auto& tema = AppTheme::actual().colores;
    QPointer<PrecargaFormularioController> pc(&c_);
    QPointer<PrecargaFormularioPantalla> yo(this);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("panelPrecargaFormulario"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(campoFormulario(QStringLiteral("nombrePrecarga"), QStringLiteral("Nombre del kit"),
                                   QStringLiteral("Ej. Kit 5 MPX residencial"), c_.nombreCtrl));
    AppTextfieldRedondeado::Opciones ob;
    ob.nombre = QStringLiteral("busquedaPrecarga");
    ob.etiqueta = QStringLiteral("Agregar artículo");
    ob.pista = QStringLiteral("Nombre, SKU o proveedor");
    ob.iconoInicio = QStringLiteral("search");
    ob.alCambiar = [pc](const QString& t) {
        if (pc) pc->buscarArticulos(t);
    };
    auto* busqueda = new AppTextfieldRedondeado(ob);
    // The link with the controller's text is what lets agregarArticulo empty this field after an
    // article is chosen.
    enlazarLinea(busqueda->lineaEdicion(), c_.busquedaCtrl);
    col->addWidget(busqueda);
    auto* usar =
        new piezas_kit::BotonOcupado(QStringLiteral("Usar otra precarga…"),
                                     iconoMaterial(QStringLiteral("checklist"), tema.primary, 18), 16);
    usar->setObjectName(QStringLiteral("usarOtraPrecarga"));
    connect(usar, &QPushButton::clicked, this, [pc] {
        if (pc) lanzar(pc->abrirSelectorPrecargaOrigen(), kOrigenPrecargaPantalla);
    });
    observar(usar, c_.importandoPrecarga, [usar](bool v) { usar->setOcupado(v); });
    col->addWidget(usar, 0, Qt::AlignLeft);

    auto* sugerencias = new QWidget;
    sugerencias->setObjectName(QStringLiteral("sugerenciasPrecarga"));
    auto* colSug = new QVBoxLayout(sugerencias);
    colSug->setContentsMargins(0, 0, 0, 0);
    col->addWidget(sugerencias);
    parteReactiva(sugerencias, [pc, yo, sugerencias, colSug] {
        if (!pc) return;
        // Query and results are both read before any early return, so the part depends on the two
        // even while the query is too short to show anything.
        const QString q = pc->consulta.value();
        const QList<ArticuloListaItem> r = pc->resultadosBusqueda.value();
        // takeAt hands over the layout item, which must be deleted here. The widget goes through
        // deleteLater, because this clearing can follow from a tap on one of these same rows,
        // whose handler may still be running.
        while (QLayoutItem* item = colSug->takeAt(0)) {
            if (item->widget()) item->widget()->deleteLater();
            delete item;
        }
        // Suggestions need at least two characters: with "a" the area is hidden and stays empty.
        sugerencias->setVisible(q.size() >= 2);
        if (q.size() < 2) return;
        // With no matches the place is taken by a banner offering to create the article from the
        // text searched.
        if (r.isEmpty()) {
            colSug->addWidget(new CrearArticuloDesdeBusquedaBanner(
                q,
                [pc, yo] {
                    // Both are checked because the method belongs to the page and uses the
                    // controller through a plain reference.
                    if (pc && yo) lanzar(yo->crearArticuloDesdeBusqueda_(), kOrigenPrecargaPantalla);
                },
                {}, true));
            return;
        }
        auto* desliza = new QScrollArea;
        desliza->setObjectName(QStringLiteral("tarjetaSugerenciasPrecarga"));
        desliza->setWidgetResizable(true);
        desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        desliza->setMaximumHeight(200);
        auto* filas = new QWidget;
        auto* colFilas = new QVBoxLayout(filas);
        colFilas->setContentsMargins(0, 0, 0, 0);
        colFilas->setSpacing(0);
        for (int n = 0; n < r.size(); ++n) {
            // A copy for the tap handler, which runs long after the local result list has ended.
            const ArticuloListaItem a = r.at(n);
            if (n > 0) {
                auto* divisor = new QFrame;
                divisor->setFrameShape(QFrame::HLine);
                divisor->setProperty("tipo", QStringLiteral("divisor"));
                colFilas->addWidget(divisor);
            }
            colFilas->addWidget(new SugerenciaCompacta(a, PresetFormularioArticulo::precarga(), [pc, yo, a] {
                if (!pc) return;
                pc->agregarArticulo(a);
                // The row is searched again because an article that was already in the list is not
                // appended; its existing line gains one unit and the editor must open on that
                // line.
                const int i = pc->indiceDeArticulo(a.idArticulo);
                if (i >= 0 && yo) lanzar(yo->abrirEditorLinea(i), kOrigenPrecargaPantalla);
            }));
        }
        // Keeps a short list packed at the top instead of spreading its rows over the height.
        colFilas->addStretch();
        desliza->setWidget(filas);
        colSug->addWidget(desliza);
    });

    auto* encabezado = new QHBoxLayout;
    auto* articulos = new QLabel(QStringLiteral("Artículos"));
    articulos->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    auto* cuenta = new QLabel;
    cuenta->setObjectName(QStringLiteral("cuentaLineasPrecarga"));
    cuenta->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    auto* pista =
        textoChico(QStringLiteral("Desliza para quitar · arrastra para ordenar"), 11, tema.onSurfaceVariant);
    pista->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    encabezado->addWidget(articulos);
    encabezado->addWidget(cuenta);
    encabezado->addWidget(pista, 1);
    col->addLayout(encabezado);

    // The empty notice and the list share one place, and the observer of the lines decides which
    // of them is seen.
    auto* pilaLineas = new QStackedLayout;
    auto* vacio = new QWidget;
    vacio->setObjectName(QStringLiteral("vacioPrecarga"));
    auto* colVacio = new QVBoxLayout(vacio);
    colVacio->addStretch();
    auto* iconoVacio = new QLabel;
    iconoVacio->setPixmap(
        iconoMaterial(QStringLiteral("playlist_add"), tema.onSurfaceVariant, 40).pixmap(40, 40));
    colVacio->addWidget(iconoVacio, 0, Qt::AlignHCenter);
    auto* tituloVacio = new QLabel(QStringLiteral("Agrega productos al kit"));
    tituloVacio->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    tituloVacio->setAlignment(Qt::AlignCenter);
    colVacio->addWidget(tituloVacio);
    auto* ayudaVacio = textoChico(
        QStringLiteral("Busca arriba. Ajusta cantidad y precio al agregar; toca la fila para editar."), 13,
        tema.onSurfaceVariant);
    ayudaVacio->setAlignment(Qt::AlignCenter);
    colVacio->addWidget(ayudaVacio);
    colVacio->addStretch();

    lista_ = new ListaLineasFormulario;
    lista_->setObjectName(QStringLiteral("lineasPrecarga"));
    lista_->setAjustarAlContenido(false);
    auto* modelo = new ModeloLineasPrecarga(lista_);
    lista_->setModel(modelo);
    lista_->setItemDelegate(new DelegadoLineaCompacta(lista_, c_));
    lista_->zonaEn = [](int, QPoint p, QSize t) { return DelegadoLineaCompacta::zonaEn(p, t); };
    // Only minus and plus act directly on the line. Any other zone reported here, named or blank,
    // opens the editor, so a new zone would do the same until it gets its own branch.
    lista_->alTocar = [pc, yo](int fila, const QString& zona) {
        if (!pc) return;
        if (zona == u"menos")
            pc->decrementarCantidad(fila);
        else if (zona == u"mas")
            pc->incrementarCantidad(fila);
        else if (yo)
            lanzar(yo->abrirEditorLinea(fila), kOrigenPrecargaPantalla);
    };
    lista_->alQuitar = [pc](int fila) {
        if (pc) pc->eliminarLinea(fila);
    };
    // La lista cuenta el lugar antes de mover; el controlador pide el lugar final.
    lista_->alSoltar = [pc](int desde, int soltarEn) {
        // Example: row 1 dropped at gap 4 must end at 3, because removing it shifts the following
        // rows up by one. Row 3 dropped at gap 1 ends at 1, since nothing before the gap has
        // moved.
        if (pc) pc->reordenarLinea(desde, soltarEn > desde ? soltarEn - 1 : soltarEn);
    };
    pilaLineas->addWidget(vacio);
    pilaLineas->addWidget(lista_);
    col->addLayout(pilaLineas, 1);

    col->addWidget(campoFormulario(QStringLiteral("notasPrecarga"), QStringLiteral("Notas (opcional)"),
                                   QStringLiteral("Uso, cliente tipo, observaciones…"), c_.notasCtrl, 2));
    auto* total = new QFrame;
    total->setObjectName(QStringLiteral("barraTotalPrecarga"));
    auto* filaTotal = new QHBoxLayout(total);
    filaTotal->setContentsMargins(12, 8, 12, 8);
    auto* etTotal = new QLabel(QStringLiteral("Total kit"));
    etTotal->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    auto* valorTotal = new QLabel;
    valorTotal->setObjectName(QStringLiteral("totalPrecarga"));
    valorTotal->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    filaTotal->addWidget(etTotal);
    filaTotal->addStretch();
    filaTotal->addWidget(valorTotal);
    col->addWidget(total);

    // Count, total and visible page are computed from the same list the model receives, so they
    // cannot disagree with the rows. Code that changes lines only has to assign the property.
    observar(lista_, c_.lineas,
             [modelo, pilaLineas, vacio, this, cuenta, valorTotal](const QList<PrecargaItem>& l) {
                 modelo->reemplazar(l);
                 pilaLineas->setCurrentWidget(l.isEmpty() ? vacio : static_cast<QWidget*>(lista_));
                 cuenta->setText(QString::number(l.size()));
                 valorTotal->setText(formatoMoneda(totalPrecargaItems(l)));
             });
    // A new catalogue changes the photo and the detail text but not the model's rows, so a repaint
    // is enough.
    alCambiar(lista_, c_.catalogo, [this](const QList<ArticuloListaItem>&) { lista_->viewport()->update(); });
    return panel;
}

// Waits until the article exists and has its line, then opens the editor on it. If the creation
// gave no row, nothing is opened.
QCoro::Task<> PrecargaFormularioPantalla::crearArticuloDesdeBusqueda_() {
    auto alta = c_.crearArticuloDesdeBusqueda();
    const std::optional<int> i = co_await std::move(alta);
    if (i && *i >= 0) co_await abrirEditorLinea(*i);
}

// Shows a sheet for one line and waits for it. A list of three texts means apply, a single text
// means edit the article in the catalogue, and any other result, such as an empty one, leaves the
// line as it was.
QCoro::Task<> PrecargaFormularioPantalla::abrirEditorLinea(int indice) {
    if (indice < 0 || indice >= c_.lineas.value().size()) co_return;
    QWidget* ventana = ventanaParaOverlay(this);
    if (!ventana) co_return;
    QPointer<PrecargaFormularioController> pc(&c_);
    // Line and article are copied, because the controller's lists can change while the sheet is
    // open.
    const PrecargaItem l = c_.lineas.value().at(indice);
    const auto articulo = c_.articuloDeLinea(l.idArticulo);
    // The heading shows the catalogue name while the field below edits the name stored in the
    // line; the two can differ.
    const QString titulo = articulo ? articulo->nombre : l.nombreLinea;
    const QString sku = articulo ? articulo->sku.trimmed() : QString();
    QString detalle = QStringLiteral("SKU ") + (sku.isEmpty() ? QStringLiteral("—") : sku);
    if (articulo && !articulo->skuProveedor.trimmed().isEmpty())
        detalle += QStringLiteral(" · Prov. ") + articulo->skuProveedor;

    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("editorLineaPrecarga"));
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(16, 4, 16, 16);
    col->setSpacing(12);
    col->addWidget(crearEncabezadoEditorLinea(
        articulo ? articulo->primeraImagenDisponible() : std::nullopt, titulo, detalle,
        articulo ? articulo->claveProdServ : QString(), articulo ? articulo->claveUnidad : QString(),
        articulo ? articulo->descripcion : std::nullopt, PresetFormularioArticulo::precarga()));
    // Los tres textos son de la hoja: viven y mueren con ella.
    auto* nombre = new TextoEditable(l.nombreLinea, contenido);
    auto* cantidad = new TextoEditable(piezas_kit::textoCantidad(l.cantidad), contenido);
    // QString::number writes a point and no thousands separator whatever the locale: 1250.5 is
    // shown as 1250.50.
    auto* precio = new TextoEditable(QString::number(l.precioUnitario, 'f', 2), contenido);
    auto* campoNombre = campoFormulario(QStringLiteral("nombreLineaPrecarga"), QStringLiteral("Nombre en documento"),
                                        QStringLiteral("Nombre en documento"), *nombre);
    // Un nombre largo se lee desde su principio.
    if (auto* linea = campoNombre->lineaEdicion()) linea->setCursorPosition(0);
    col->addWidget(campoNombre);
    // Makes a new validator for each field. It limits which characters can be typed, not the shape
    // of the number: "1.2.3" gets through and is left to the parsing after the sheet closes.
    auto filtro = [] {
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")));
    };
    auto* fila = new QHBoxLayout;
    fila->setSpacing(10);
    fila->addWidget(campoFormulario(QStringLiteral("cantidadLineaPrecarga"), QStringLiteral("Cantidad"),
                                    QStringLiteral("1"), *cantidad, 1, filtro()));
    fila->addWidget(campoFormulario(QStringLiteral("precioLineaPrecarga"), QStringLiteral("Precio"),
                                    QStringLiteral("0.00"), *precio, 1, filtro()));
    col->addLayout(fila);
    // Declared before the sheet exists because the buttons are created first and their handlers
    // must reach it. They capture it by reference, and so see the value assigned once the content
    // is complete.
    QPointer<HojaChipCinta> hoja;
    // Without a catalogue article there is nothing to open, so the button is not offered.
    if (articulo) {
        auto* editar = new QPushButton(
            iconoMaterial(QStringLiteral("inventory_2"), AppTheme::actual().colores.primary, 18),
            QStringLiteral("Editar artículo en catálogo"));
        editar->setObjectName(QStringLiteral("editarArticuloCatalogoPrecarga"));
        editar->setProperty("tipo", QStringLiteral("contorno"));
        connect(editar, &QPushButton::clicked, contenido, [&hoja] {
            if (hoja) hoja->cerrarCon(std::any(QStringLiteral("catalogo")));
        });
        col->addWidget(editar);
    }
    auto* aplicar = new QPushButton(QStringLiteral("Aplicar"));
    aplicar->setObjectName(QStringLiteral("aplicarLineaPrecarga"));
    aplicar->setProperty("tipo", QStringLiteral("lleno"));
    // The texts are read at the moment of the tap and travel as copies, since the editable objects
    // end with the sheet. The order is fixed: name, quantity, price; the code after the wait reads
    // them by position.
    connect(aplicar, &QPushButton::clicked, contenido, [&hoja, nombre, cantidad, precio] {
        if (hoja) hoja->cerrarCon(std::any(QStringList{nombre->texto(), cantidad->texto(), precio->texto()}));
    });
    col->addWidget(aplicar);
    hoja = new HojaChipCinta(ventana, contenido, 0.85);
    hoja->setObjectName(QStringLiteral("hojaEditorLineaPrecarga"));
    const std::any r = co_await DialogoKit::abrirYEsperar(hoja);
    // The page may have closed during the wait, so from here on the code uses only the guarded
    // controller and local copies, never the page's own members.
    if (!pc) co_return;
    // The pointer form of any_cast gives null when the type does not match, and also for an empty
    // result, so a sheet closed without a choice passes both tests without throwing.
    if (const auto* v = std::any_cast<QStringList>(&r)) {
        // An amount that cannot be read gives no value, and that field of the line keeps what it
        // had.
        const auto nuevaCantidad = parsearMontoCapturado(v->at(1));
        const auto nuevoPrecio = parsearMontoCapturado(v->at(2));
        // The name goes before the quantity because the quantity can remove the line. With five
        // lines, if row 2 disappears, index 2 belongs to the next article.
        pc->actualizarNombre(indice, v->at(0).trimmed());
        const qsizetype antes = pc->lineas.value().size();
        if (nuevaCantidad) pc->actualizarCantidad(indice, *nuevaCantidad);
        // Si la cantidad quitó el renglón, el precio no va a ningún otro.
        if (nuevoPrecio && pc->lineas.value().size() == antes) pc->actualizarPrecio(indice, *nuevoPrecio);
    } else if (std::any_cast<QString>(&r) && articulo) {
        auto edicion = pc->abrirEdicionArticuloEnCatalogo(*articulo);
        const auto nuevo = co_await std::move(edicion);
        // The controller is checked again after this second wait. The index may be stale too, and
        // sincronizarLineaConCatalogo compares the article id before writing.
        if (nuevo && pc) pc->sincronizarLineaConCatalogo(indice, *nuevo);
    }
}

} // namespace nuvra
