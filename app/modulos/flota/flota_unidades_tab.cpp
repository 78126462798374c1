/*
 * Draws the fleet's unit list as painted cards and turns clicks and keys into opening, editing or
 * reloading. A reactive block turns the controller's units and today's summaries into model rows,
 * and the delegate paints each row without creating widgets for it. Height calculation and
 * painting are separate passes that share the same texts, fonts and layout helpers, so a change to
 * one must be matched in the other. The pill and thumbnail classes work as standalone widgets and
 * also lend their static drawing functions to the delegate. Row numbers are used directly as
 * positions in the controller's unit list, so both must keep the same order.
 */
#include "modulos/flota/flota_unidades_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/miniaturas_remotas.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/recarga_con_rueda.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/resultado.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_imagen.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenUnidadesTab = QStringLiteral("UnidadesTab");

// Los colores fijos de la miniatura: verde azulado y, con alerta, naranja.
const QColor kFondoTealFlota(0xE0, 0xF2, 0xF1);
const QColor kTealFlota(0x00, 0x96, 0x88);
const QColor kFondoNaranjaFlota(0xFF, 0xF3, 0xE0);
const QColor kNaranjaFlota(0xFB, 0x8C, 0x00);

constexpr int kIconoGloboFlota = 14;
constexpr int kRellenoGloboHFlota = 8;
constexpr int kRellenoGloboVFlota = 3;
constexpr int kSeparacionGlobosFlota = 6;
constexpr int kSeparacionRenglonesGlobosFlota = 4;

constexpr int kRellenoTarjetaFlota = 12;
// This gap belongs to the row, not to the card: sizeHint adds it below, while paint and zonaEditar
// subtract it to recover the card.
constexpr int kEntreTarjetasFlota = 10;
constexpr int kBotonEditarFlota = 40;
constexpr int kTextoTrasFotoFlota = 16;
constexpr int kEntreTituloYSubFlota = 4;

// Shared by measuring and painting; if the two used different fonts, the text would no longer fit
// the pill calculated for it.
QFont fuenteGloboFlota() {
    QFont f = AppTheme::actual().fuente(RolTexto::etiquetaPequena);
    f.setWeight(QFont::DemiBold);
    return f;
}

// El contenedor terciario es oscuro en los dos temas: encima va texto claro.
QColor textoSobreFlota(const QColor& fondo, const QColor& oscuro) {
    // Below half lightness the background counts as dark and gets white text; from 0.5 upwards the
    // caller's dark colour is kept.
    return fondo.lightnessF() < 0.5 ? QColor(Qt::white) : oscuro;
}

// One pill ready to measure or paint: the icon's name, its text and the two colours, with the icon
// and the text both drawn in `frente`.
struct GloboFlota {
    QString icono;
    QString texto;
    QColor frente;
    QColor fondo;
};

// Built anew on each call, so the colours are those of the theme in force at that moment. The
// order here is the order on screen: kilometres, then litres.
QList<GloboFlota> globosDeFlota(const Json& resumen, const QString& prefijo) {
    const auto& col = AppTheme::actual().colores;
    return {{QStringLiteral("route"), BadgesRecorrido::textoKm(resumen, prefijo), col.onPrimaryContainer,
             col.primaryContainer},
            {QStringLiteral("local_gas_station"), BadgesRecorrido::textoLitros(resumen),
             textoSobreFlota(col.tertiaryContainer, col.onSurface), col.tertiaryContainer}};
}

// A text 40 px wide gives 2*8 + 14 + 4 + 40 + 1 = 75 px. The 4 is the gap between icon and text,
// which BadgesRecorrido::pintar repeats as a literal, so both must change together.
QSize tamanoGloboFlota(const GloboFlota& g) {
    const QFontMetrics fm(fuenteGloboFlota());
    const int alto = std::max(kIconoGloboFlota, fm.height()) + 2 * kRellenoGloboVFlota;
    return {2 * kRellenoGloboHFlota + kIconoGloboFlota + 4 + fm.horizontalAdvance(g.texto) + 1, alto};
}

// Las posiciones de los globos en una fila que baja de renglón cuando no caben.
QList<QRect> acomodarGlobosFlota(const QList<GloboFlota>& globos, const QPoint& origen, int ancho) {
    QList<QRect> r;
    int x = 0;
    int y = 0;
    int altoRenglon = 0;
    for (const GloboFlota& g : globos) {
        const QSize t = tamanoGloboFlota(g);
        // With 160 px available and pills of 90 and 75, x is 96 after the first and 96 + 75 = 171
        // does not fit, so the second drops a line. The x > 0 test leaves a pill wider than the
        // whole row on its current line instead of adding an empty one above it.
        if (x > 0 && x + t.width() > ancho) {
            x = 0;
            y += altoRenglon + kSeparacionRenglonesGlobosFlota;
            altoRenglon = 0;
        }
        r.append(QRect(origen + QPoint(x, y), t));
        x += t.width() + kSeparacionGlobosFlota;
        altoRenglon = std::max(altoRenglon, t.height());
    }
    return r;
}

// Goes through the text form, so a number and a numeric string are read alike. A missing key, text
// that is not a number ("12,5" with a comma included), an infinity or a NaN all give 0.
double decimalDeTextoFlota(const Json& resumen, const char* clave) {
    const Json* v = json::campo(resumen, clave);
    if (!v) return 0;
    bool ok = false;
    const double d = json::textoDe(*v).toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

// Equality covers both the unit and its summary, so two rows for the same unit differ as soon as
// today's figures do. Without a summary the card has no pills and is shorter.
struct FilaUnidadFlota {
    Json unidad;
    std::optional<Json> resumen;
    bool operator==(const FilaUnidadFlota&) const = default;
};

class ModeloUnidadesFlota : public ModeloLista<FilaUnidadFlota> {
public:
    using ModeloLista::ModeloLista;

protected:
    // The card is painted by the delegate, so these roles only supply text: the name for display,
    // and the card's detail lines joined by line breaks for accessibility.
    QVariant dato(const FilaUnidadFlota& f, int rol) const override {
        if (rol == Qt::DisplayRole) return textoClaveFlota(f.unidad, "nombre", QString());
        if (rol == Qt::AccessibleTextRole) return UnidadesTab::renglonesDe(f.unidad).join(QLatin1Char('\n'));
        return {};
    }
};

// The list, the model and the image store are borrowed pointers that must stay valid while the
// delegate paints. The edit permission is a function asked each time, not a stored value, because
// it affects the text width as well as the pencil.
class DelegadoUnidadFlota : public QStyledItemDelegate {
public:
    DelegadoUnidadFlota(QListView* vista, const ModeloUnidadesFlota* modelo, MiniaturasRemotas* fotos,
                        std::function<bool()> puedeEditar)
        : QStyledItemDelegate(vista)
        , vista_(vista)
        , modelo_(modelo)
        , fotos_(fotos)
        , puedeEditar_(std::move(puedeEditar)) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& i) const override {
        // The width comes from the viewport, with a floor of 240, because the texts wrap and the
        // height depends on it.
        const int ancho = std::max(240, vista_->viewport()->width());
        return {ancho, altoTarjeta(modelo_->en(i.row()), ancho) + kEntreTarjetasFlota};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const FilaUnidadFlota& f = modelo_->en(i.row());
        const auto& tema = AppTheme::actual();
        const auto& col = tema.colores;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect tarjeta = op.rect.adjusted(0, 0, 0, -kEntreTarjetasFlota);
        pintarTarjetaDeLista(p, tarjeta, op.state.testFlag(QStyle::State_HasFocus));

        const bool alerta = UnidadesTab::alertaDe(f.unidad);
        // Trimmed so that an address made only of spaces counts as no photo and the car icon is
        // drawn.
        const QString foto = textoClaveFlota(f.unidad, "fotoUrl", QString()).trimmed();
        const QRect miniatura(tarjeta.left() + kRellenoTarjetaFlota, tarjeta.top() + kRellenoTarjetaFlota,
                              ThumbUnidad::kLado, ThumbUnidad::kLado);
        // The image may still be null here; `foto` being non-empty tells pintar to leave the bare
        // circle instead of the car icon.
        const QImage imagen = ThumbUnidad::imagenEnLista(*fotos_, vista_, foto);
        ThumbUnidad::pintar(p, miniatura, imagen, !foto.isEmpty(), alerta);

        const QRect texto = zonaTexto(tarjeta);
        int y = texto.top();
        const QFont fT = tema.fuente(RolTexto::tituloMediano);
        p->setFont(fT);
        p->setPen(col.onSurface);
        const QString titulo = textoClaveFlota(f.unidad, "nombre", QString());
        // The 10000 is just a height that does not get in the way: only the width limits the
        // wrapping, and the rectangle returned gives the real height. altoTarjeta measures in the
        // same way.
        const QRect rT = QFontMetrics(fT).boundingRect(QRect(texto.left(), y, texto.width(), 10000),
                                                       Qt::TextWordWrap, titulo);
        p->drawText(QRect(texto.left(), y, texto.width(), rT.height()), Qt::TextWordWrap, titulo);
        y += rT.height() + kEntreTituloYSubFlota;
        const QFont fS = tema.fuente(RolTexto::cuerpoMediano);
        p->setFont(fS);
        const QFontMetrics fm(fS);
        const QStringList renglones = UnidadesTab::renglonesDe(f.unidad);
        for (int n = 0; n < renglones.size(); ++n) {
            // Index 3 is the service warning, which renglonesDe appends after its three fixed
            // lines. Inserting another line before it would put the error colour on the wrong
            // text.
            const bool aviso = alerta && n == 3;
            p->setPen(aviso ? col.error : col.onSurfaceVariant);
            const QRect r = fm.boundingRect(QRect(texto.left(), y, texto.width(), 10000), Qt::TextWordWrap,
                                            renglones.at(n));
            p->drawText(QRect(texto.left(), y, texto.width(), r.height()), Qt::TextWordWrap, renglones.at(n));
            y += r.height();
        }
        if (f.resumen) {
            y += BadgesRecorrido::kSeparacionArriba;
            // The height of 1000 is not used: pintar takes only the corner and the width from this
            // rectangle.
            BadgesRecorrido::pintar(p, QRect(texto.left(), y, texto.width(), 1000), *f.resumen,
                                    QStringLiteral("Hoy "));
        }
        // The button area is 40 px and loses 9 on each side, which leaves exactly the 22 px of the
        // icon.
        if (puedeEditar_())
            iconoMaterial(QStringLiteral("edit"), col.onSurfaceVariant, 22)
                .paint(p, UnidadesTab::zonaEditar(op.rect).adjusted(9, 9, -9, -9));
        p->restore();
    }

    bool helpEvent(QHelpEvent* e, QAbstractItemView* vista, const QStyleOptionViewItem& op,
                   const QModelIndex& i) override {
        // Uses the same area as the painted pencil and the click, so the tooltip appears only over
        // the button and only for those who can edit.
        if (e->type() == QEvent::ToolTip && puedeEditar_() &&
            UnidadesTab::zonaEditar(op.rect).contains(e->pos())) {
            QToolTip::showText(e->globalPos(), QStringLiteral("Editar"), vista);
            return true;
        }
        return QStyledItemDelegate::helpEvent(e, vista, op, i);
    }

private:
    // The column between the photo and the edit button, never narrower than 40 px. With edit
    // permission it loses another 40, so the same text may wrap into more lines. The height is the
    // card's whole height; callers use only the corner and the width.
    QRect zonaTexto(const QRect& tarjeta) const {
        const int x = tarjeta.left() + kRellenoTarjetaFlota + ThumbUnidad::kLado + kTextoTrasFotoFlota;
        const int derecha = tarjeta.right() - kRellenoTarjetaFlota - (puedeEditar_() ? kBotonEditarFlota : 0);
        return {x, tarjeta.top() + kRellenoTarjetaFlota, std::max(40, derecha - x), tarjeta.height()};
    }

    // Repeats paint's vertical run without drawing: title, gap, detail lines and, if there is a
    // summary, the pills with their top margin. Whatever paint adds to `y` must be added here too,
    // or the card would cut off its content.
    int altoTarjeta(const FilaUnidadFlota& f, int ancho) const {
        const QRect texto = zonaTexto(QRect(0, 0, ancho, 10000));
        const auto& tema = AppTheme::actual();
        const QFontMetrics fT(tema.fuente(RolTexto::tituloMediano));
        const QFontMetrics fS(tema.fuente(RolTexto::cuerpoMediano));
        int alto = fT.boundingRect(QRect(0, 0, texto.width(), 10000), Qt::TextWordWrap,
                                   textoClaveFlota(f.unidad, "nombre", QString()))
                       .height() +
                   kEntreTituloYSubFlota;
        for (const QString& r : UnidadesTab::renglonesDe(f.unidad))
            alto += fS.boundingRect(QRect(0, 0, texto.width(), 10000), Qt::TextWordWrap, r).height();
        if (f.resumen)
            alto += BadgesRecorrido::kSeparacionArriba +
                    BadgesRecorrido::alto(*f.resumen, QStringLiteral("Hoy "), texto.width());
        // The photo sets the minimum: with few lines the card is still as tall as the thumbnail
        // plus 12 px above and below.
        return std::max(alto, ThumbUnidad::kLado) + 2 * kRellenoTarjetaFlota;
    }

    QListView* vista_;
    const ModeloUnidadesFlota* modelo_;
    MiniaturasRemotas* fotos_;
    std::function<bool()> puedeEditar_;
};

} // namespace

// --- Globos del recorrido ---

BadgesRecorrido::BadgesRecorrido(Json resumen, QString prefijo, QWidget* parent)
    : QWidget(parent)
    , resumen_(std::move(resumen))
    , prefijo_(std::move(prefijo)) {
    setObjectName(QStringLiteral("badgesRecorrido"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the layout would not consult heightForWidth, and pills that drop to a
    // second line would have no room reserved.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setAccessibleName(textoKm(resumen_, prefijo_) + QStringLiteral(" · ") + textoLitros(resumen_));
    // The theme provides the font as well as the colours, so the size is announced again before
    // repainting.
    alCambiarTema(this, [this] {
        updateGeometry();
        update();
    });
}

double BadgesRecorrido::km(const Json& resumen) {
    return decimalDeTextoFlota(resumen, "km");
}

double BadgesRecorrido::litros(const Json& resumen) {
    return decimalDeTextoFlota(resumen, "litros");
}

// Two decimals only between 0 and 1, so that small amounts do not lose detail: 0.35 gives "0.35",
// 12.34 gives "12.3" and 0 gives "0.0".
QString BadgesRecorrido::fmt(double x) {
    return QString::number(x, 'f', x > 0 && x < 1 ? 2 : 1);
}

QString BadgesRecorrido::textoKm(const Json& resumen, const QString& prefijo) {
    return prefijo + fmt(km(resumen)) + QStringLiteral(" km");
}

QString BadgesRecorrido::textoLitros(const Json& resumen) {
    return QStringLiteral("≈ ") + fmt(litros(resumen)) + QStringLiteral(" L");
}

// Height taken up by the pills at that width. QRect::bottom() is the last pixel inside, hence the
// + 1: with two lines of 20 px the second starts at 24, ends at 43, and the result is 44.
int BadgesRecorrido::alto(const Json& resumen, const QString& prefijo, int ancho) {
    const QList<QRect> r = acomodarGlobosFlota(globosDeFlota(resumen, prefijo), QPoint(0, 0), ancho);
    int abajo = 0;
    for (const QRect& g : r)
        abajo = std::max(abajo, g.bottom() + 1);
    return abajo;
}

// Lays out the pills with the same function as alto, so what is drawn matches the height reserved.
// It does not clip to `zona`: with less height than needed, the pills go past it.
void BadgesRecorrido::pintar(QPainter* p, const QRect& zona, const Json& resumen, const QString& prefijo) {
    const QList<GloboFlota> globos = globosDeFlota(resumen, prefijo);
    const QList<QRect> zonas = acomodarGlobosFlota(globos, zona.topLeft(), zona.width());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QFont f = fuenteGloboFlota();
    for (int i = 0; i < globos.size(); ++i) {
        const GloboFlota& g = globos.at(i);
        const QRect r = zonas.at(i);
        p->setPen(Qt::NoPen);
        p->setBrush(g.fondo);
        p->drawRoundedRect(r, 12, 12);
        const QRect icono(r.left() + kRellenoGloboHFlota, r.center().y() - kIconoGloboFlota / 2 + 1,
                          kIconoGloboFlota, kIconoGloboFlota);
        iconoMaterial(g.icono, g.frente, kIconoGloboFlota).paint(p, icono);
        p->setFont(f);
        p->setPen(g.frente);
        // In the 75 px pill the icon ends at 22 and the text starts at 26; the 49 px left hold the
        // 40 of text, the 8 of right padding and the spare pixel.
        p->drawText(QRect(icono.right() + 1 + 4, r.top(), r.right() - icono.right() - 4, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, g.texto);
    }
    p->restore();
}

int BadgesRecorrido::heightForWidth(int w) const {
    return alto(resumen_, prefijo_, w);
}

// The preferred size is a single line. The sum includes a separation after the last pill too, so
// at that width they all fit without wrapping.
QSize BadgesRecorrido::sizeHint() const {
    int ancho = 0;
    for (const GloboFlota& g : globosDeFlota(resumen_, prefijo_))
        ancho += tamanoGloboFlota(g).width() + kSeparacionGlobosFlota;
    return {ancho, alto(resumen_, prefijo_, ancho)};
}

void BadgesRecorrido::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintar(&p, rect(), resumen_, prefijo_);
}

// --- Miniatura ---

ThumbUnidad::ThumbUnidad(QString fotoUrl, bool alerta, QWidget* parent)
    : QWidget(parent)
    , fotoUrl_(fotoUrl.trimmed())
    , alerta_(alerta) {
    setObjectName(QStringLiteral("thumbUnidad"));
    setFixedSize(kLado, kLado);
    // The download starts on construction and does not block: until it ends, paintEvent draws with
    // `foto_` null.
    if (!fotoUrl_.isEmpty()) lanzar(cargar_(), kOrigenUnidadesTab);
}

// Called from paint, so it does not wait for the network: it returns what pedir leaves in
// `imagen`, possibly null. When the notice arrives the viewport is repainted, and that new pass
// asks for the photo again.
QImage ThumbUnidad::imagenEnLista(MiniaturasRemotas& fotos, QAbstractItemView* vista, const QString& foto) {
    QImage imagen;
    if (foto.isEmpty()) return imagen;
    // Size in physical pixels, so the photo is sharp on high-density screens: at a ratio of 1.5 it
    // asks for one and a half times the side.
    const int px = qRound(kLado * vista->devicePixelRatioF());
    // The notice may come after the list has been destroyed, so it holds a guarded pointer. It
    // must not capture `imagen`, a local that dies when this function returns.
    QPointer<QWidget> vp(vista->viewport());
    fotos.pedir(
        foto, QSize(px, px), QStringLiteral("Flota"), vista->viewport(),
        [vp] {
            if (vp) vp->update();
        },
        &imagen);
    return imagen;
}

// Three cases: photo ready, photo still missing (circle only) and unit without a photo (car icon).
// The alert changes the colours only in the last one; with a photo the background stays teal.
void ThumbUnidad::pintar(QPainter* p, const QRect& zona, const QImage& foto, bool conFoto, bool alerta) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(conFoto || !alerta ? kFondoTealFlota : kFondoNaranjaFlota);
    p->drawEllipse(zona);
    if (conFoto) {
        if (!foto.isNull()) {
            QPainterPath circulo;
            circulo.addEllipse(QRectF(zona));
            // The clip makes the square image round, and the final restore removes it; without
            // that, whatever the delegate paints next would be cut to this circle.
            p->setClipPath(circulo);
            p->drawImage(zona, foto);
        }
    } else {
        // The icon takes 11/20 of the side: in a 40 px zone it measures 22 and starts at 19 - 11 +
        // 1 = 9, leaving 9 px on each side.
        const int lado = zona.width() * 11 / 20;
        iconoMaterial(QStringLiteral("directions_car"), alerta ? kNaranjaFlota : kTealFlota, lado)
            .paint(p, QRect(zona.center().x() - lado / 2 + 1, zona.center().y() - lado / 2 + 1, lado, lado));
    }
    p->restore();
}

void ThumbUnidad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintar(&p, rect(), foto_, !fotoUrl_.isEmpty(), alerta_);
}

QCoro::Task<> ThumbUnidad::cargar_() {
    const QString url = fotoUrl_;
    // Read before the wait, on the screen where the widget is at that moment; moving it to one of
    // another density does not download the photo again.
    const int px = qRound(kLado * devicePixelRatioF());
    auto tarea = descargarImagenRemota(url, QSize(px, px));
    auto img = co_await intentar(tarea);
    if (!img) {
        // Sin foto queda el fondo.
        logErrorImagenFlota(url, img.fallo());
        co_return;
    }
    foto_ = std::move(*img);
    update();
}

// --- Lista ---

UnidadesTab::UnidadesTab(FlotaController& c, EditarUnidadFlota editar, QWidget* parent)
    : QWidget(parent)
    , c_(c)
    , editar_(std::move(editar))
    , fotos_(miniaturasFlota(kOrigenUnidadesTab)) {
    setObjectName(QStringLiteral("unidadesTab"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    // Holds three pages, spinner, empty notice and list, and the reactive block below decides
    // which one is seen.
    pila_ = new QStackedWidget;
    raiz->addWidget(pila_);

    auto* girando = new QWidget;
    girando->setObjectName(QStringLiteral("cargandoUnidades"));
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    pila_->addWidget(girando);

    auto* vacio = new QLabel(QStringLiteral("No hay unidades"));
    vacio->setObjectName(QStringLiteral("sinUnidades"));
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    pila_->addWidget(vacio);

    auto* modelo = new ModeloUnidadesFlota(this);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaUnidades"));
    lista_->setModel(modelo);
    // The functions handed over below keep this guarded pointer instead of a reference to the
    // controller, so if it has been destroyed they do nothing or deny editing.
    QPointer<FlotaController> pc(&c_);
    // setItemDelegate does not take ownership; the delegate is freed because its constructor makes
    // it a child of the list.
    lista_->setItemDelegate(new DelegadoUnidadFlota(lista_, modelo, fotos_.get(),
                                                    [pc] { return pc && pc->puedeAdminUnidades(); }));
    prepararListaTarjetasFlota(lista_);
    // Both are needed: the mouse events reach the viewport, while the keys reach the list itself.
    lista_->viewport()->installEventFilter(this);
    lista_->installEventFilter(this);
    instalarRecargaConRueda(lista_, [pc] {
        if (pc) lanzar(pc->cargarUnidades(), kOrigenUnidadesTab);
    });
    // El margen de 12 alrededor de la lista.
    auto* conMargen = new QWidget;
    auto* colLista = new QVBoxLayout(conMargen);
    colLista->setContentsMargins(12, 12, 12, 0);
    colLista->addWidget(lista_);
    pila_->addWidget(conMargen);
    // Repainting is not enough: another font changes how the texts wrap, so the row heights must
    // be calculated again first.
    alCambiarTema(lista_, [this] {
        lista_->doItemsLayout();
        lista_->viewport()->update();
    });

    parteReactiva(this, [this, pc, modelo, girando, vacio] {
        if (!pc) return;
        const QList<Json> unidades = pc->unidades.value();
        const QMap<qint64, Json> resumen = pc->resumenHoy.value();
        const bool cargando = pc->cargando.value();
        QList<FilaUnidadFlota> filas;
        filas.reserve(unidades.size());
        // One row per unit and in the same order, because tocarFila and editarFila look up the
        // unit by row number. Filtering or sorting only here would open the wrong one.
        for (const Json& u : unidades) {
            FilaUnidadFlota f{u, std::nullopt};
            const Json* id = json::campo(u, "idUnidad");
            // A unit without a readable id, or without a summary for today, stays in the list but
            // has no pills.
            if (const auto n = id ? FlotaController::idDe(*id) : std::nullopt; n && resumen.contains(*n))
                f.resumen = resumen.value(*n);
            filas.append(std::move(f));
        }
        modelo->actualizar(std::move(filas));
        // The spinner is seen only when there is nothing to show yet; reloading with units already
        // present leaves the list in view.
        if (unidades.isEmpty())
            pila_->setCurrentWidget(cargando ? girando : static_cast<QWidget*>(vacio));
        else
            pila_->setCurrentWidget(lista_->parentWidget());
    });
}

UnidadesTab::~UnidadesTab() = default;

bool UnidadesTab::alertaDe(const Json& unidad) {
    return verdaderoClaveFlota(unidad, "alertaAceite") || verdaderoClaveFlota(unidad, "alertaAfinacion");
}

// For example "Marca Modelo · ABC-123 · Rojo", where blank plates or colour are left out along
// with their dot. In the condition, underscores become spaces: "EN_TALLER" reads "EN TALLER".
// There are three lines, plus a fourth if there is an alert, and the delegate relies on that
// position.
QStringList UnidadesTab::renglonesDe(const Json& u) {
    QString primero =
        textoClaveFlota(u, "marca", QString()) + QLatin1Char(' ') + textoClaveFlota(u, "modelo", QString());
    const QString placas = textoClaveFlota(u, "placas", QString());
    if (!placas.trimmed().isEmpty()) primero += QStringLiteral(" · ") + placas;
    const QString color = textoClaveFlota(u, "color", QString());
    if (!color.trimmed().isEmpty()) primero += QStringLiteral(" · ") + color;
    QStringList r{primero,
                  textoClaveFlota(u, "tipoCarroceria", QStringLiteral("HATCH")) + QStringLiteral(" · ") +
                      textoClaveFlota(u, "condicion", QStringLiteral("BUENO"))
                          .replace(QLatin1Char('_'), QLatin1Char(' ')),
                  QStringLiteral("Odómetro: ") + textoClaveFlota(u, "odometroKm", QStringLiteral("0")) +
                      QStringLiteral(" km · ") + textoClaveFlota(u, "consumoLPor100", QStringLiteral("0")) +
                      QStringLiteral(" L/100")};
    if (alertaDe(u)) r.append(QStringLiteral("⚠ Servicio próximo"));
    return r;
}

// Single source for the edit button's area, in the same coordinates as `fila`. For a row of 400 x
// 110 at the origin, the card is 400 x 100 and the button starts at x = 399 - 12 - 40 + 6 = 353, y
// = 8.
QRect UnidadesTab::zonaEditar(const QRect& fila) {
    const QRect tarjeta = fila.adjusted(0, 0, 0, -kEntreTarjetasFlota);
    return {tarjeta.right() - kRellenoTarjetaFlota - kBotonEditarFlota + 6,
            tarjeta.top() + kRellenoTarjetaFlota - 4, kBotonEditarFlota, kBotonEditarFlota};
}

void UnidadesTab::tocarFila(int fila) {
    const QList<Json> unidades = c_.unidades.value();
    // The row is checked against the controller's current list, which may have shrunk since the
    // view was painted.
    if (fila < 0 || fila >= unidades.size()) return;
    const Json* id = json::campo(unidades.at(fila), "idUnidad");
    const auto n = id ? FlotaController::idDe(*id) : std::nullopt;
    // Quien solo asigna ve la lista pero no abre unidades.
    if (!n || !c_.puedeAdminUnidades()) return;
    lanzar(c_.abrirDetalle(*n), kOrigenUnidadesTab);
}

// Does nothing for a row out of range, without permission or if no edit function was supplied.
// Otherwise it passes on the unit's whole record, so an id is not required here as it is in
// tocarFila.
void UnidadesTab::editarFila(int fila) {
    const QList<Json> unidades = c_.unidades.value();
    if (fila < 0 || fila >= unidades.size() || !c_.puedeAdminUnidades() || !editar_) return;
    editar_(unidades.at(fila));
}

bool UnidadesTab::eventFilter(QObject* objeto, QEvent* evento) {
    if (lista_ && objeto == lista_->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(evento);
        const QPoint punto = m->position().toPoint();
        const QModelIndex i = lista_->indexAt(punto);
        // `punto`, visualRect and indexAt all use viewport coordinates. The event is not consumed,
        // so the list goes on to handle the release itself.
        if (m->button() == Qt::LeftButton && i.isValid()) {
            // Without permission there is no pencil, and a click on its place counts as one on the
            // card, which tocarFila then ignores.
            if (c_.puedeAdminUnidades() && zonaEditar(lista_->visualRect(i)).contains(punto))
                editarFila(i.row());
            else
                tocarFila(i.row());
        }
    }
    if (lista_ && objeto == lista_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F5) {
        lanzar(c_.cargarUnidades(), kOrigenUnidadesTab);
        // Consumed, so that F5 does not also reach the list's own key handling.
        return true;
    }
    // A negative value means that the event did not choose a row; choosing with the keyboard opens
    // the unit just like a click on its card.
    const int fila = filaElegidaConEnter(lista_, objeto, evento);
    if (fila >= 0) {
        tocarFila(fila);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
