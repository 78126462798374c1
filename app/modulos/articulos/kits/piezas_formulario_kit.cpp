/*
 * Gathers the pieces shared by the kit and preload screens: catalogue search, value conversions,
 * dialogs that edit, choose or confirm, form fields, a busy button and a list of rows. The dialogs
 * are coroutines that fold cancelling, or having no window to open on, into an empty or false
 * answer, so callers have a single "do nothing" case. In the list, a FilaListaKit travels through
 * the model's roles to the delegate, which paints it and turns clicks and keys into callbacks
 * carrying the row number. Model and delegate must agree on what each role holds.
 */
#include "modulos/articulos/kits/piezas_formulario_kit.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/ingreso_rapido/articulo_ingreso_rapido_service.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace nuvra::piezas_kit {

namespace {

constexpr int kMaximoSugerencias = 12;

SnackPosition abajo() {
    return SnackPosition::bottom;
}

} // namespace

// Expects `consulta` already in lower case, because only the article fields are lowered here: "AB"
// would not find "abc". Under two characters it returns nothing. Results keep the catalogue order
// and the search stops at the twelfth, so later matches are left out however close they are.
QList<ArticuloListaItem> buscarEnCatalogo(const QList<ArticuloListaItem>& catalogo, const QString& consulta) {
    QList<ArticuloListaItem> r;
    if (consulta.size() < 2) return r;
    for (const ArticuloListaItem& a : catalogo) {
        if (a.nombre.toLower().contains(consulta) || a.sku.toLower().contains(consulta) ||
            a.skuProveedor.toLower().contains(consulta)) {
            r << a;
            if (r.size() >= kMaximoSugerencias) break;
        }
    }
    return r;
}

// Reads the id through a double, so a number with decimals is cut (12.9 gives 12) and numeric text
// is accepted. A missing key or a value that is not a number gives no id, which keeps it distinct
// from id 0.
std::optional<qint64> idDeArgumento(const QVariantMap& m, const QString& clave) {
    if (!m.contains(clave)) return std::nullopt;
    bool ok = false;
    const double v = m.value(clave).toDouble(&ok);
    if (!ok) return std::nullopt;
    return static_cast<qint64>(v);
}

AppSnackbar::OpcionesBanner avisoAbajo(int ms) {
    AppSnackbar::OpcionesBanner o;
    o.snackPosition = SnackPosition::bottom;
    o.duration = std::chrono::milliseconds(ms);
    return o;
}

QString textoCantidad(double cantidad) {
    // Whole quantities are written without decimals: 3.0 gives "3", while 2.5 goes to the JSON
    // formatter. The 1e15 limit keeps the cast well inside qint64, and the finite check sends NaN
    // and infinity the other way.
    if (std::isfinite(cantidad) && cantidad == std::trunc(cantidad) && std::fabs(cantidad) < 1e15)
        return QString::number(static_cast<qint64>(cantidad));
    return json::numeroComoTexto(cantidad);
}

namespace {
// La edición por omisión: el diálogo de ingreso rápido (si falta su servicio, la falla queda
// en la tarea como cualquier otra).
QCoro::Task<std::optional<ArticuloListaItem>> editarConIngresoRapido(ArticuloListaItem articulo, QWidget* contexto) {
    auto edicion =
        buscar<ArticuloIngresoRapidoService>().mostrarDialogoIngresoRapidoYActualizar(std::move(articulo), contexto);
    co_return co_await std::move(edicion);
}
} // namespace

// Runs the given editor, or the quick entry dialog if there is none, and then the refresh. The
// caller receives an article only when both went well; cancelling gives nullopt silently, and a
// failure gives nullopt after a notice. The tasks are kept in locals so that they live until their
// await ends.
QCoro::Task<std::optional<ArticuloListaItem>> editarArticuloEnCatalogo(
    ArticuloListaItem articulo, QWidget* contexto,
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(ArticuloListaItem)> editar,
    std::function<QCoro::Task<>()> refrescar) {
    auto edicion = editar ? editar(std::move(articulo)) : editarConIngresoRapido(std::move(articulo), contexto);
    auto editado = co_await intentar(edicion);
    // The inner optional is empty when the user cancelled, and then there is nothing to refresh.
    if (editado && *editado && refrescar) {
        auto recarga = refrescar();
        const auto refrescado = co_await intentar(recarga);
        // A failed refresh takes the place of the edit's result: the notice appears and the caller
        // gets nullopt, even though the edit had returned an article.
        if (!refrescado) editado = decltype(editado)::sinValorDe(refrescado);
    }
    if (editado) co_return *editado;
    ComoAvisarFallo como{.titulo = QStringLiteral("Artículo"),
                         .siNo = QStringLiteral("No se pudo actualizar el artículo"),
                         .texto = TextoDeFallo::usuario};
    como.opciones.snackPosition = abajo();
    // Una validación del artículo dice su propio texto.
    if (const auto* e = editado.falloDe<std::logic_error>()) {
        como.siNo = QString::fromUtf8(e->what());
        como.texto = TextoDeFallo::fijo;
    }
    avisarFallo(editado, como);
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>> elegirPrecarga(QList<PrecargaVenta> precargas, QString encabezado,
                                                  QString ayuda, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("hojaElegirPrecarga"));
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(16, 4, 16, 8);
    col->setSpacing(6);
    auto* titulo = new QLabel(encabezado);
    titulo->setObjectName(QStringLiteral("encabezadoElegirPrecarga"));
    QFont negrita = titulo->font();
    negrita.setPixelSize(16);
    negrita.setBold(true);
    titulo->setFont(negrita);
    titulo->setWordWrap(true);
    auto* linea = new QLabel(ayuda);
    QFont chica = linea->font();
    chica.setPixelSize(13);
    linea->setFont(chica);
    linea->setWordWrap(true);
    col->addWidget(titulo);
    col->addWidget(linea);

    QList<FilaListaKit> filas;
    QList<qint64> ids;
    for (const PrecargaVenta& p : precargas) {
        filas << FilaListaKit{QStringLiteral("checklist"), p.nombrePrecarga,
                              QString::number(p.totalItems) + QStringLiteral(" ítem(s)"), false, false};
        // Grows in step with `filas`, so the row number the list reports is also the position of
        // its id.
        ids << p.idPrecarga.value_or(0);
    }
    // Declared before the list because the tap callback needs the sheet, which can only be created
    // once its content exists. Capturing it by reference lets the callback see the later
    // assignment, and the variable stays in the coroutine frame during the wait.
    QPointer<HojaChipCinta> hoja;
    auto* lista = crearListaFilasKit(
        QStringLiteral("listaElegirPrecarga"),
        [&hoja, ids](int fila) {
            if (hoja && fila >= 0 && fila < ids.size()) hoja->cerrarCon(std::any(ids.at(fila)));
        },
        {}, contenido);
    static_cast<ModeloFilasKit*>(lista->model())->reemplazar(filas);
    col->addWidget(lista, 1);

    // El 55 % del alto, entre 240 y 480 px.
    const int alto = std::clamp(qRound(ventana->height() * 0.55), 240, 480);
    // A window 800 px high gives 440 and a content of 416; one of 400 gives 220, raised to 240,
    // and a content of 216.
    contenido->setFixedHeight(alto - 24);
    hoja = new HojaChipCinta(ventana, contenido, 0.55);
    hoja->setObjectName(QStringLiteral("hojaUsarPrecarga"));
    const std::any r = co_await DialogoKit::abrirYEsperar(hoja);
    // The cast gives null when the sheet closed without handing over an id, so dismissing it ends
    // in nullopt.
    if (const auto* id = std::any_cast<qint64>(&r)) co_return *id;
    co_return std::nullopt;
}

// The texts come by value because they are used after the coroutine has been suspended, when a
// caller's temporaries would be gone.
QCoro::Task<bool> confirmarQuitar(QString titulo, QString nombre, QWidget* contexto) {
    // a mano: el contexto es opcional y solo ubica el diálogo (sin él, la ventana activa).
    QPointer<QWidget> ctx(contexto);
    // The window is looked up after this pause, not before: `contexto` may be destroyed meanwhile,
    // which is why it is held in a guarded pointer.
    co_await QCoro::sleepFor(std::chrono::milliseconds(80));
    QWidget* ventana = ctx ? ventanaParaOverlay(ctx) : ventanaParaOverlay();
    // Without a window nobody can confirm, so the answer is no and the caller removes nothing.
    if (!ventana) co_return false;
    ConfirmacionDialogo::Opciones op;
    op.context = ventana;
    op.nombreConfirmar = QStringLiteral("confirmarQuitar");
    op.destructiva = true;
    auto pregunta = ConfirmacionDialogo::mostrar(
        QStringLiteral("¿Quitar “") + nombre +
            QStringLiteral("”? Dejará de aparecer en Crear venta y en este listado."),
        QStringLiteral("Quitar"), titulo, op);
    co_return co_await std::move(pregunta);
}

AppTextfieldRedondeado* campoFormulario(const QString& nombre, const QString& etiqueta, const QString& pista,
                                        TextoEditable& texto, int lineas, QValidator* filtro,
                                        std::function<void(const QString&)> alCambiar) {
    AppTextfieldRedondeado::Opciones o;
    o.nombre = nombre;
    o.etiqueta = etiqueta;
    o.pista = pista;
    o.filtro = filtro;
    o.alCambiar = std::move(alCambiar);
    // Equal minimum and maximum keep the field at a fixed number of lines. With one line the
    // options keep their own defaults.
    if (lineas > 1) {
        o.lineasMinimas = lineas;
        o.lineasMaximas = lineas;
    }
    auto* campo = new AppTextfieldRedondeado(o);
    // The field holds either a single line editor or a text area, and `texto` is linked to
    // whichever one exists. `alCambiar` travels separately, in the options.
    if (auto* linea = campo->lineaEdicion())
        enlazarLinea(linea, texto);
    else if (auto* area = qobject_cast<QPlainTextEdit*>(campo->editor()))
        enlazarArea(area, texto);
    return campo;
}

BotonOcupado::BotonOcupado(const QString& texto, const QIcon& icono, int anillo, QWidget* parent)
    : QPushButton(icono, texto, parent)
    , texto_(texto)
    , icono_(icono) {
    anillo_ = new IndicadorCircular(anillo, 2, this);
    anillo_->hide();
    anillo_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Being busy also disables the button, so a second click cannot start the same work. Leaving that
// state enables it whatever it was before; an owner that disables it for another reason has to do
// so again afterwards.
void BotonOcupado::setOcupado(bool ocupado) {
    ocupado_ = ocupado;
    setEnabled(!ocupado);
    if (icono_.isNull()) {
        // Sin icono, el anillo ocupa el lugar del texto; el ancho no cambia.
        if (ocupado) setMinimumWidth(width());
        setText(ocupado ? QString() : texto_);
    } else {
        // With an icon the text stays, and the ring takes the place the icon leaves on the left.
        setIcon(ocupado ? QIcon() : icono_);
    }
    anillo_->setVisible(ocupado);
    // Changing the text or icon does not necessarily resize the button, so the ring is placed by
    // hand. The null event skips the base class call.
    resizeEvent(nullptr);
}

void BotonOcupado::resizeEvent(QResizeEvent* e) {
    if (e) QPushButton::resizeEvent(e);
    const int d = anillo_->width();
    // Without an icon the ring is centred: 120 px wide with an 18 px ring gives x = 51. With one,
    // it sits 12 px from the left edge.
    const int x = icono_.isNull() ? (width() - d) / 2 : 12;
    anillo_->move(x, (height() - d) / 2);
}

// DecorationRole carries the name of the icon, not a QIcon, because the delegate colours it when
// painting. The two user roles tell whether the row is hidden and whether it has a menu; changing
// their numbers means changing paint and editorEvent as well.
QVariant ModeloFilasKit::dato(const FilaListaKit& f, int rol) const {
    switch (rol) {
    case Qt::DisplayRole:
        return f.titulo;
    case Qt::ToolTipRole:
        return f.subtitulo;
    case Qt::AccessibleDescriptionRole:
        return f.subtitulo;
    case Qt::DecorationRole:
        return f.icono;
    case Qt::UserRole:
        return f.oculto;
    case Qt::UserRole + 1:
        return f.conMenu;
    default:
        return {};
    }
}

DelegadoFilaKit::DelegadoFilaKit(QObject* padre, std::function<void(int)> alTocar,
                                 std::function<void(int, QPoint)> alMenu)
    : QStyledItemDelegate(padre)
    , alTocar_(std::move(alTocar))
    , alMenu_(std::move(alMenu)) {}

// The same rectangle serves to paint the three dots, to detect the click and to place the menu, so
// the three stay aligned when it changes.
QRect DelegadoFilaKit::boton(const QRect& fila) {
    return {fila.right() - kBoton, fila.top(), kBoton, fila.height()};
}

// The width of 0 leaves the stretching to the view. The height is the same for every row, as the
// list's uniform item sizes require.
QSize DelegadoFilaKit::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {0, kAlto};
}

void DelegadoFilaKit::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const {
    const auto& tema = AppTheme::actual().colores;
    const QRect r = op.rect;
    const bool oculto = i.data(Qt::UserRole).toBool();
    const bool conMenu = i.data(Qt::UserRole + 1).toBool();
    p->save();
    if (op.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        p->fillRect(r, tema.surfaceContainerHigh);
    iconoMaterial(i.data(Qt::DecorationRole).toString(), oculto ? tema.outline : tema.primary, 24)
        .paint(p, QRect(r.left() + 16, r.center().y() - 12, 24, 24));
    QFont titulo = op.font;
    titulo.setPixelSize(15);
    QFont sub = op.font;
    sub.setPixelSize(13);
    // The text starts after the 16 px margin, the 24 px icon and another 16 px. On the right it
    // stops before the menu button, or 12 px from the edge without one, and the width is held at 0
    // in very narrow rows.
    const int x = r.left() + 56;
    const int derecha = conMenu ? boton(r).left() - 4 : r.right() - 12;
    const int ancho = qMax(0, derecha - x);
    const QFontMetrics mt(titulo);
    const QFontMetrics ms(sub);
    // Centres title and subtitle as one block: with heights of 18 and 16 plus the 2 px gap it
    // measures 36, so it starts 18 px above the middle.
    const int y = r.center().y() - (mt.height() + 2 + ms.height()) / 2;
    p->setFont(titulo);
    p->setPen(oculto ? tema.onSurfaceVariant : tema.onSurface);
    p->drawText(QRect(x, y, ancho, mt.height()), Qt::AlignVCenter | Qt::AlignLeft,
                mt.elidedText(i.data().toString(), Qt::ElideRight, ancho));
    p->setFont(sub);
    p->setPen(tema.onSurfaceVariant);
    p->drawText(QRect(x, y + mt.height() + 2, ancho, ms.height()), Qt::AlignVCenter | Qt::AlignLeft,
                ms.elidedText(i.data(Qt::ToolTipRole).toString(), Qt::ElideRight, ancho));
    if (conMenu) {
        const QRect b = boton(r);
        iconoMaterial(QStringLiteral("more_vert"), tema.onSurfaceVariant, 22)
            .paint(p, QRect(b.center().x() - 11, b.center().y() - 11, 22, 22));
    }
    // The separator goes between rows, so the last one has none.
    if (i.row() + 1 < i.model()->rowCount()) {
        p->setPen(tema.outlineVariant);
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    p->restore();
}

bool DelegadoFilaKit::editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& op,
                                  const QModelIndex& i) {
    const bool conMenu = i.data(Qt::UserRole + 1).toBool();
    if (e->type() == QEvent::MouseButtonRelease) {
        auto* raton = static_cast<QMouseEvent*>(e);
        if (raton->button() == Qt::LeftButton) {
            // The menu area is tested before the general tap, otherwise a click on the dots would
            // also open the row. The point passed is the lower left corner of the button, in the
            // coordinates of `op.rect`.
            if (conMenu && alMenu_ && boton(op.rect).contains(raton->position().toPoint())) {
                alMenu_(i.row(), boton(op.rect).bottomLeft());
                return true;
            }
            if (alTocar_) alTocar_(i.row());
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && alTocar_) {
            alTocar_(i.row());
            return true;
        }
        // The Menu key opens the menu at the same corner as the mouse, so it does not depend on
        // where the pointer is.
        if (tecla == Qt::Key_Menu && conMenu && alMenu_) {
            alMenu_(i.row(), boton(op.rect).bottomLeft());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(e, m, op, i);
}

// Returns an empty list; the caller fills it by casting its model to ModeloFilasKit and calling
// reemplazar, as elegirPrecarga does.
QListView* crearListaFilasKit(const QString& nombre, std::function<void(int)> alTocar,
                              std::function<void(int, QPoint)> alMenu, QWidget* padre) {
    auto* lista = new QListView(padre);
    lista->setObjectName(nombre);
    // setModel and setItemDelegate do not take ownership; giving the list as parent is what
    // deletes both along with it.
    lista->setModel(new ModeloFilasKit(lista));
    lista->setItemDelegate(new DelegadoFilaKit(lista, std::move(alTocar), std::move(alMenu)));
    lista->setFrameShape(QFrame::NoFrame);
    lista->setUniformItemSizes(true);
    // Without tracking, the view gets mouse moves only while a button is held, and the hover
    // background would not follow the pointer.
    lista->setMouseTracking(true);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return lista;
}

} // namespace nuvra::piezas_kit
