/*
 * Builds the search side of the sale editor as three frames around one CrearVentaController: a
 * search bar, a list of results and a strip of compatible articles. Text, Enter, buttons and scans
 * travel from the bar to the controller, which answers through its signals. The results and the
 * strip rebuild from the controller's current state when actualizar carries their own group, and
 * once at construction. Result rows go through a list model and a painting delegate instead of one
 * widget per row. Callbacks test their pointer to the controller before using it.
 */
#include "modulos/ventas/crear_venta/buscador_venta_bloques.h"

#include "core/escaner/entrada_lector_teclado.h"
#include "core/escaner/lector_codigo_service.h"
#include "core/formato/formato_moneda.h"
#include "core/sat/articulo_sat_datos.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/vigia_foco.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/articulos/crear_articulo_desde_busqueda.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

// Los renglones de resultados: nombre y "SKU … | $…"; los kits con su marca.
class ModeloResultadosVenta : public ModeloLista<ResultadoBusquedaVenta> {
public:
    // The custom roles start one above Qt::UserRole because dato() uses Qt::UserRole itself for
    // the row key.
    enum Rol { rolNombre = Qt::UserRole + 1, rolDetalle, rolEsKit, rolSat };

    using ModeloLista::ModeloLista;

    // "SKU K-1 | $1,250.50".
    static QString detalle(const ResultadoBusquedaVenta& r) {
        // The type decides which pointer is read: a kit result must carry kit and any other result
        // must carry articulo, since neither is tested for null here or in dato().
        if (r.tipo == TipoResultadoBusquedaVenta::kit)
            return QStringLiteral("SKU ") + r.kit->sku + QStringLiteral(" | ") +
                   formatoMoneda(r.kit->precioVenta);
        return QStringLiteral("SKU ") + r.articulo->sku + QStringLiteral(" | ") +
               formatoMoneda(r.articulo->precioVenta);
    }

protected:
    QVariant dato(const ResultadoBusquedaVenta& r, int rol) const override {
        const bool esKit = r.tipo == TipoResultadoBusquedaVenta::kit;
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case rolNombre:
            return esKit ? r.kit->nombreKit : r.articulo->nombre;
        case rolDetalle:
            return detalle(r);
        case rolEsKit:
            return esKit;
        // An empty string means no badge: the delegate's chip() skips empty text, so both the kit
        // without a product key and an absent badge text end up drawing nothing.
        case rolSat: {
            // El kit lleva la insignia solo con clave de producto.
            if (esKit && r.kit->claveProdServ.trimmed().isEmpty()) return QString();
            const auto t =
                esKit ? textoBadgeDatosSat(r.kit->claveProdServ, r.kit->claveUnidad, {}, {})
                      : textoBadgeDatosSat(r.articulo->claveProdServ, r.articulo->claveUnidad, {}, {});
            return t.value_or(QString());
        }
        case Qt::ToolTipRole:
            return esKit ? QStringLiteral("Agregar kit al documento")
                         : QStringLiteral("Agregar al documento");
        case Qt::UserRole:
            // La clave del renglón: cambia cuando cambia la foto del artículo.
            if (esKit)
                return QStringLiteral("resultado-venta-kit-") + QString::number(r.kit->idKit.value_or(0));
            // Article 7 with no image gives "resultado-venta-7-sin-imagen"; once it has an image,
            // the last part becomes that image's value and the key changes.
            return QStringLiteral("resultado-venta-") + QString::number(r.articulo->idArticulo) + u'-' +
                   r.articulo->primeraImagenDisponible().value_or(QStringLiteral("sin-imagen"));
        default:
            return {};
        }
    }
};

namespace {

// Shared by sizeHint() and by the list height computed in
// ResultadosBusquedaVentaBloque::reconstruir(); both must use the same value or the last rows
// would be cut off or leave a gap.
constexpr int kAltoRenglonVenta = 60;
constexpr int kLadoImagenVenta = 44;

// Un renglón de resultados: el cuadro de 44 (la caja para los kits), el nombre en negritas,
// el detalle con sus marcas y el botón de agregar; una línea fina separa los renglones.
class DelegadoResultadosVenta : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is the same for every row whatever its content, which is what lets the list turn
    // on uniform item sizes.
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex&) const override {
        return {op.rect.width(), kAltoRenglonVenta};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& col = AppTheme::actual().colores;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (op.state & QStyle::State_MouseOver) p->fillRect(op.rect, col.surfaceContainerHigh);
        // Content is inset 8 pixels on each side, while the hover fill and the separator use the
        // full op.rect and reach both edges.
        const QRect r = op.rect.adjusted(8, 0, -8, 0);
        const bool esKit = i.data(ModeloResultadosVenta::rolEsKit).toBool();
        const QRect cuadro(r.left(), r.center().y() - kLadoImagenVenta / 2, kLadoImagenVenta,
                           kLadoImagenVenta);
        p->setPen(col.outlineVariant);
        p->setBrush(esKit ? col.primaryContainer : QColor(Qt::white));
        p->drawRoundedRect(cuadro, 8, 8);
        const QIcon icono = iconoMaterial(esKit ? QStringLiteral("inventory_2") : QStringLiteral("image"),
                                          esKit ? col.onPrimaryContainer : col.onSurfaceVariant, 24);
        // Taking 10 pixels off each side of the 44 pixel square leaves 24, the size the icon was
        // requested at.
        icono.paint(p, cuadro.adjusted(10, 10, -10, -10));

        // The add button is only painted: the row has no separate hit area for it, and a click
        // anywhere on the row adds the result through the list's clicked signal.
        const QRect boton(r.right() - 28, r.center().y() - 14, 28, 28);
        iconoMaterial(QStringLiteral("add_circle"), col.primary, 24).paint(p, boton.adjusted(2, 2, -2, -2));

        // The text column runs from 12 pixels past the square to 8 before the button. For a row
        // 400 wide starting at 0, the content spans 8 to 391, the square ends at 51, x is 63, the
        // button starts at 363 and ancho is 292.
        const int x = cuadro.right() + 12;
        const int ancho = boton.left() - 8 - x;
        QFont negrita = op.font;
        negrita.setBold(true);
        p->setFont(negrita);
        p->setPen(col.onSurface);
        const QFontMetrics mn(negrita);
        const QRect nombre(x, r.top() + 8, ancho, mn.height());
        p->drawText(
            nombre, Qt::AlignLeft | Qt::AlignVCenter,
            mn.elidedText(i.data(ModeloResultadosVenta::rolNombre).toString(), Qt::ElideRight, ancho));

        p->setFont(op.font);
        const QFontMetrics md(op.font);
        int cx = x;
        const int y = nombre.bottom() + 4;
        const QString detalle = i.data(ModeloResultadosVenta::rolDetalle).toString();
        p->setPen(col.onSurfaceVariant);
        p->drawText(QRect(cx, y, ancho, md.height()), Qt::AlignLeft | Qt::AlignVCenter, detalle);
        // Moves past the full width of the detail even when it is wider than the column; in that
        // case cx is beyond the limit and chip() draws nothing.
        cx += md.horizontalAdvance(detalle) + 8;
        // Draws one pill at cx and advances cx, captured by reference, so the next pill follows
        // it. The width is capped at what is left of the column: with x 63, ancho 292 and cx 319,
        // a text 80 wide asks for 92 but gets 36, and is elided to 28.
        const auto chip = [&](const QString& texto, const QColor& fondo, const QColor& frente) {
            if (texto.isEmpty() || cx >= x + ancho) return;
            const int w = std::min(md.horizontalAdvance(texto) + 12, x + ancho - cx);
            const QRect c(cx, y, w, md.height());
            p->setPen(Qt::NoPen);
            p->setBrush(fondo);
            p->drawRoundedRect(c, c.height() / 2.0, c.height() / 2.0);
            p->setPen(frente);
            p->drawText(c, Qt::AlignCenter, md.elidedText(texto, Qt::ElideRight, w - 8));
            cx += w + 6;
        };
        if (esKit) chip(QStringLiteral("Kit"), col.primaryContainer, col.onPrimaryContainer);
        chip(i.data(ModeloResultadosVenta::rolSat).toString(), col.primaryContainer, col.onPrimaryContainer);

        // The last row gets no line: with five rows, row 4 fails 4 + 1 < 5.
        if (i.row() + 1 < i.model()->rowCount()) {
            p->setPen(col.outlineVariant);
            p->drawLine(op.rect.bottomLeft(), op.rect.bottomRight());
        }
        p->restore();
    }
};

QFrame* tarjetaBloqueVenta(const QString& nombre, QWidget* padre) {
    auto* f = new QFrame(padre);
    f->setObjectName(nombre);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

// --- Barra del buscador ---

namespace {

// Ligada al editor: cerrado mientras se lee o se agrega, no sigue.
QCoro::Task<> escanearEnVenta(CrearVentaController& ctl, QWidget* bloque) {
    auto lectura = LectorCodigoService::leer(bloque);
    const std::optional<QString> codigo = co_await std::move(lectura);
    // No code read means the scan ends here and the sale is left as it was.
    if (!codigo) co_return;
    auto escaneo = ctl.procesarEscaneo(*codigo);
    co_await std::move(escaneo);
}

} // namespace

BuscadorVentaBloque::BuscadorVentaBloque(CrearVentaController& controller, QWidget* parent)
    : QFrame(parent)
    , c_(&controller) {
    setObjectName(QStringLiteral("buscadorVenta"));
    setFrameShape(QFrame::StyledPanel);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(8, 8, 8, 8);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("busquedaArticuloVenta");
    op.pista = pista;
    op.iconoInicio = QStringLiteral("search");
    op.autofocus = true;
    op.autocorregir = false;
    // The callbacks copy this guarded pointer, which becomes null when the controller is
    // destroyed, so a late click or keystroke does nothing.
    QPointer<CrearVentaController> c(&controller);
    // Holds back alCambiar while the field receives its initial text. It is shared because the
    // callback is copied into the options before the flag turns true; a plain bool captured by
    // value would stay false forever.
    auto listo = std::make_shared<bool>(false);
    // First half of the two-way link between field and controller. Both directions compare texts
    // before writing, so a change that comes back to its origin stops there instead of looping.
    op.alCambiar = [c, listo](const QString& s) {
        if (*listo && c && c->busquedaController().texto() != s) c->busquedaController().ponerTexto(s);
    };
    // The submitted text is ignored: agregarConEnter() takes no argument and relies on the
    // controller's text, which alCambiar keeps level with the field.
    op.alEnviar = [c](const QString&) {
        if (c) lanzar(c->agregarConEnter(), QStringLiteral("CrearVenta.agregarConEnter"));
    };
    campo_ = new AppTextfieldRedondeado(op, this);
    campo_->setTexto(controller.busquedaController().texto());
    *listo = true;
    // Second half of the link: text set from the controller reaches the field, and the cursor goes
    // to the end so that typing continues after it.
    connect(&controller.busquedaController(), &TextoEditable::textoCambiado, campo_,
            [this](const QString& s) {
                if (campo_->texto() == s) return;
                campo_->setTexto(s);
                if (auto* l = campo_->lineaEdicion()) l->setCursorPosition(int(s.size()));
            });
    connect(&controller, &CrearVentaController::focoBusquedaPedido, campo_, [this] {
        if (QWidget* e = campo_->editor()) e->setFocus(Qt::OtherFocusReason);
    });
    // Must come after campo_ is created, because it registers that field's line editor as the scan
    // receiver.
    recibirEscaneos_(controller);
    fila->addWidget(campo_, 1);

    auto* precarga = new BotonIcono(QStringLiteral("checklist"), QStringLiteral("Precarga"),
                                    QStringLiteral("precargaVenta"), this);
    connect(precarga, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->abrirSelectorPrecarga(), QStringLiteral("CrearVenta.abrirSelectorPrecarga"));
    });
    fila->addWidget(precarga);
    kit_ = new BotonIcono(QStringLiteral("inventory_2"), QStringLiteral("Kit"), QStringLiteral("kitVenta"),
                          this);
    connect(kit_, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->abrirSelectorKit(), QStringLiteral("CrearVenta.abrirSelectorKit"));
    });
    fila->addWidget(kit_);
    auto* escanear = new BotonIcono(QStringLiteral("qr_code_scanner"), QStringLiteral(u"Escanear artículo"),
                                    QStringLiteral("escanearArticuloVenta"), this);
    connect(escanear, &QToolButton::clicked, this, [this, c] {
        if (c) lanzar(escanearEnVenta(*c, this), QStringLiteral("CrearVenta.escanearArticulo"));
    });
    fila->addWidget(escanear);
    // Sets the initial visibility of the kit button, since the signal below only covers later
    // changes. That connection ignores the groups, so the button is checked again on every update.
    refrescarKits_();
    connect(&controller, &CrearVentaController::actualizar, this, [this] { refrescarKits_(); });
}

// Lo que el lector escanea en cualquier parte del editor, o mientras un diálogo lo tapa, llega
// aquí como un escaneo de la venta; y el buscador toma el foco cada vez que el editor vuelve a
// la vista o se cierra un diálogo sobre él.
void BuscadorVentaBloque::recibirEscaneos_(CrearVentaController& controller) {
    // Without an inner line editor there is nothing to register against, so neither the main field
    // mark nor the scan receiver is set.
    QLineEdit* linea = campo_->lineaEdicion();
    if (!linea) return;
    VigiaFoco::marcarCampoPrincipal(linea);
    QPointer<CrearVentaController> c(&controller);
    using Estado = EntradaLectorTeclado::EstadoVenta;
    EntradaLectorTeclado::Receptor receptor;
    // The order matters: the null test protects the reads below it, and charging wins over
    // loading, so a sale that is charging while a document loads reports cobrando. Only an open
    // editor with none of the three flags set reports armando.
    receptor.estado = [c] {
        if (!c || c->cerrado()) return Estado::ocupada;
        if (c->cobrando.value()) return Estado::cobrando;
        if (c->cargando.value() || c->cargandoDocumento.value()) return Estado::ocupada;
        return Estado::armando;
    };
    // Checks again on delivery, because the editor may have closed after its state was asked.
    receptor.entregar = [c](QString codigo) {
        if (c && !c->cerrado()) c->recibirEscaneo(codigo);
    };
    EntradaLectorTeclado::ponerReceptor(linea, std::move(receptor));
    // Lo escaneado mientras el editor cargaba su catálogo o un documento llega al terminar.
    const auto alQuedarLibre = [](bool ocupado) {
        if (auto* entrada = EntradaLectorTeclado::actual(); entrada && !ocupado) entrada->entregarPendientes();
    };
    alCambiar(this, controller.cargando, alQuedarLibre);
    alCambiar(this, controller.cargandoDocumento, alQuedarLibre);
}

void BuscadorVentaBloque::refrescarKits_() {
    kit_->setVisible(c_ && !c_->kits.value().isEmpty());
}

// --- Resultados ---

ResultadosBusquedaVentaBloque::ResultadosBusquedaVentaBloque(CrearVentaController& controller,
                                                             QWidget* parent)
    : QFrame(parent)
    , c_(&controller) {
    setObjectName(QStringLiteral("resultadosBusquedaVenta"));
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(0, 0, 0, 0);
    tarjeta_ = tarjetaBloqueVenta(QStringLiteral("tarjetaResultadosVenta"), this);
    auto* col = new QVBoxLayout(tarjeta_);
    auto* cabecera = new QHBoxLayout;
    auto* lupa = new QLabel(tarjeta_);
    lupa->setPixmap(
        iconoMaterial(QStringLiteral("search"), AppTheme::actual().colores.primary, 18).pixmap(18, 18));
    cabecera->addWidget(lupa);
    auto* titulo = new QLabel(QStringLiteral(u"Resultados de búsqueda"), tarjeta_);
    titulo->setObjectName(QStringLiteral("tituloResultadosVenta"));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    cabecera->addWidget(titulo, 1);
    col->addLayout(cabecera);
    modelo_ = new ModeloResultadosVenta(this);
    lista_ = new QListView(tarjeta_);
    lista_->setObjectName(QStringLiteral("listaResultadosVenta"));
    lista_->setModel(modelo_);
    // The view does not take ownership of its delegate, so the delegate is given the list as
    // parent to be destroyed with it.
    lista_->setItemDelegate(new DelegadoResultadosVenta(lista_));
    // Reports pointer moves with no button pressed, in support of the hover background that
    // paint() draws.
    lista_->setMouseTracking(true);
    lista_->setUniformItemSizes(true);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No scroll bar is needed because reconstruir() fixes the list at the exact height of its
    // rows.
    lista_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    col->addWidget(lista_);
    columna_->addWidget(tarjeta_);
    connect(lista_, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) agregarFila(i.row());
    });
    connect(&controller, &CrearVentaController::actualizar, this, [this](CrearVentaController::GruposRedibujo grupos) {
        if (grupos.testFlag(CrearVentaController::GrupoRedibujo::buscador)) reconstruir();
    });
    reconstruir();
}

// Adds the result in that row to the sale. Rows outside the model are ignored: with three results,
// 0 to 2 are accepted and -1 or 3 do nothing.
void ResultadosBusquedaVentaBloque::agregarFila(int fila) {
    if (!c_ || fila < 0 || fila >= modelo_->rowCount()) return;
    lanzar(c_->agregarDesdeBusqueda(modelo_->en(fila)), QStringLiteral("CrearVenta.agregarDesdeBusqueda"));
}

// Leaves one of three states: nothing when there is no search text, the banner for creating an
// article when the search finds nothing, or the card with its rows. The old banner is deleted
// first and its pointer cleared, so banners never pile up and the next call does not delete it
// twice.
void ResultadosBusquedaVentaBloque::reconstruir() {
    if (!c_) return;
    delete sinResultados_;
    sinResultados_ = nullptr;
    const QString texto = c_->busquedaController().texto().trimmed();
    // Text made only of spaces counts as no search, because it is trimmed first. The model is
    // emptied as well as hidden, so agregarFila() finds no stale row to add.
    if (texto.isEmpty()) {
        modelo_->reemplazar({});
        tarjeta_->hide();
        return;
    }
    if (c_->cantidadResultadosBusqueda() == 0) {
        modelo_->reemplazar({});
        tarjeta_->hide();
        QPointer<CrearVentaController> c(c_);
        sinResultados_ = new CrearArticuloDesdeBusquedaBanner(
            texto,
            [c] {
                if (c)
                    lanzar(c->crearArticuloDesdeBusqueda(),
                           QStringLiteral("CrearVenta.crearArticuloDesdeBusqueda"));
            },
            QMargins(), false, this);
        columna_->addWidget(sinResultados_);
        return;
    }
    // At most maximoRenglones results are requested, so the height below follows the rows actually
    // in the model and not the total found. Five rows with a frame of 1 give 60 * 5 + 2 = 302.
    modelo_->reemplazar(c_->resultadosBusqueda(maximoRenglones));
    // Sin desplazamiento propio: la lista mide lo que sus renglones.
    const int alto = kAltoRenglonVenta * modelo_->rowCount() + 2 * lista_->frameWidth();
    lista_->setFixedHeight(alto);
    tarjeta_->show();
}

// --- Compatibles tras agregar ---

CompatiblesPostAddBloque::CompatiblesPostAddBloque(CrearVentaController& controller, QWidget* parent)
    : QFrame(parent)
    , c_(&controller) {
    setObjectName(QStringLiteral("compatiblesPostAdd"));
    setFrameShape(QFrame::StyledPanel);
    columna_ = new QVBoxLayout(this);
    auto* cabecera = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral(u"También compatible con tu selección"), this);
    titulo->setObjectName(QStringLiteral("tituloCompatiblesPostAdd"));
    cabecera->addWidget(titulo, 1);
    auto* ocultar = new QPushButton(QStringLiteral("Ocultar"), this);
    ocultar->setObjectName(QStringLiteral("ocultarCompatiblesPostAdd"));
    QPointer<CrearVentaController> c(&controller);
    connect(ocultar, &QPushButton::clicked, this, [c] {
        if (c) c->ocultarCompatiblesPostAdd();
    });
    cabecera->addWidget(ocultar);
    columna_->addLayout(cabecera);
    // Other groups of changes are ignored, which avoids rebuilding the whole section when the
    // compatibles have not changed.
    connect(&controller, &CrearVentaController::actualizar, this, [this](CrearVentaController::GruposRedibujo grupos) {
        if (grupos.testFlag(CrearVentaController::GrupoRedibujo::compatibles)) reconstruir();
    });
    reconstruir();
}

void CompatiblesPostAddBloque::reconstruir() {
    // The previous section goes before any check, so a hidden strip keeps no old section, and
    // clearing the pointer lets the next call delete again without harm.
    delete seccion_;
    seccion_ = nullptr;
    const auto& crear = EnlacesArticulos::actuales().crearSeccionCompatibles;
    // Takes a copy of the anchor article, or none when the controller is gone, so the test below
    // can treat both cases alike.
    const auto ancla = c_ ? c_->articuloCompatiblesPostAdd.value() : std::nullopt;
    // Sin la sección de compatibles del módulo de artículos no hay tira.
    if (!c_ || !ancla || !crear || !c_->tieneCompatiblesPostAdd()) {
        hide();
        return;
    }
    // The ids of articles already on the sale's lines are handed to the section as a list,
    // converted from the set in no particular order.
    const QSet<qint64> enLineas = c_->idsArticulosEnLineas();
    QPointer<CrearVentaController> c(c_);
    seccion_ = crear(
        *ancla, c_->catalogo.value(), c_->idsCompatiblesPostAdd.value(),
        QList<qint64>(enLineas.cbegin(), enLineas.cend()),
        [c](ArticuloListaItem articulo) {
            // Each article chosen in the section is added with quantity 1.
            if (c) c->agregarArticuloConCantidad(articulo, 1);
        },
        this);
    // The factory may return null; then nothing joins the column, and the delete at the next
    // rebuild has no effect.
    if (seccion_) columna_->addWidget(seccion_);
    show();
}

} // namespace nuvra
