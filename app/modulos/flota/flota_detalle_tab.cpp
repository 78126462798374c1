/*
 * Shows either the fleet summary or the record of one unit, as two pages of a stack. A reactive
 * part reads the controller's selected unit, units and users and calls `mostrar_`, which picks the
 * page and refills it from the JSON. Both card lists are painted by delegates, so their buttons
 * are only rectangles: the same static helpers give the zones for painting, hit testing and
 * tooltips. Clicks and keys end in a controller call or in a dialog coroutine started with
 * `lanzar`. Dialog coroutines wait for the user's answer and then hand the work to the controller.
 */
#include "modulos/flota/flota_detalle_tab.h"

#include "core/platform/selector_imagen_galeria.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/miniaturas_remotas.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/ventana_overlay.h"
#include "core/ui/vigia_tema.h"
#include "core/ui/visor_imagen_acciones.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"
#include "modulos/flota/documentos_servicio_flota.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_imagen.h"
#include "modulos/flota/flota_pintura_tarjetas.h"
#include "modulos/flota/flota_unidades_tab.h"
#include "modulos/flota/formulario_bitacora_flota.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenDetalleFlota = QStringLiteral("DetalleTab");
constexpr int kRellenoDetalleFlota = 12;
constexpr int kEntreTarjetasDetalleFlota = 10;

QLabel* textoDetalleFlota(const QString& texto, const char* estilo, const QString& nombre = {}) {
    auto* l = new QLabel(texto);
    l->setWordWrap(true);
    // Names, notes and descriptions come from records, so they are shown literally; with automatic
    // format detection, a note containing something like "<b>" would be drawn as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

QPushButton* botonDetalleFlota(const QString& texto, const QString& nombre, const char* tipo,
                               const QString& icono) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    if (!icono.isEmpty()) {
        // An icon is coloured when it is made, so a theme change has to build it again; `pintar`
        // runs once now and is then handed to `alCambiarTema`. The lambda outlives this call and
        // keeps `tipo` as a bare pointer, so callers must pass a string literal or other text that
        // lasts as long as the program.
        auto pintar = [b, icono, tipo] {
            const auto& col = AppTheme::actual().colores;
            b->setIcon(iconoMaterial(icono, qstrcmp(tipo, "lleno") == 0 ? col.onPrimary : col.primary, 18));
        };
        pintar();
        alCambiarTema(b, pintar);
    }
    return b;
}

// Folds a missing key and a value that `idDe` cannot turn into a number into 0. The code here
// treats ids as valid from 1 up, so 0 reads as "no id" and callers test `>= 1`. `subtituloTarjeta`
// also uses it to read a plain count.
qint64 idOCeroFlota(const Json& registro, const char* clave) {
    const Json* v = json::campo(registro, clave);
    return v ? FlotaController::idDe(*v).value_or(0) : 0;
}

// Either flag is enough. A reported failure is a separate matter, read by `conFallo`, and where
// both apply the failure is the one shown.
bool conAlertaServicioFlota(const Json& u) {
    return verdaderoClaveFlota(u, "alertaAceite") || verdaderoClaveFlota(u, "alertaAfinacion");
}

QFrame* tarjetaDetalleFlota(const QString& nombre) {
    auto* t = new QFrame;
    t->setObjectName(nombre);
    t->setProperty("tarjeta", true);
    return t;
}

// La tarjeta de una unidad en el resumen.
class ModeloResumenFlota : public ModeloLista<Json> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const Json& u, int rol) const override {
        if (rol == Qt::DisplayRole) return textoClaveFlota(u, "nombre", QStringLiteral("Unidad"));
        if (rol == Qt::AccessibleTextRole) return DetalleTab::subtituloTarjeta(u);
        return {};
    }
};

class DelegadoResumenFlota : public QStyledItemDelegate {
public:
    // The view becomes the delegate's parent and so deletes it. The model and the thumbnails are
    // only borrowed, and both must stay alive while the list can still paint.
    DelegadoResumenFlota(QListView* vista, const ModeloResumenFlota* modelo, MiniaturasRemotas* fotos)
        : QStyledItemDelegate(vista)
        , vista_(vista)
        , modelo_(modelo)
        , fotos_(fotos) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& i) const override {
        // Wrapping depends on the width, so the text is measured against the viewport, with a
        // floor of 240. The 10000 height is just room enough for the text to wrap without being
        // cut.
        const int ancho = std::max(240, vista_->viewport()->width());
        const QRect texto = zonaTexto(QRect(0, 0, ancho, 10000));
        const auto& tema = AppTheme::actual();
        const Json& u = modelo_->en(i.row());
        // The height is title + 4 + subtitle, measured with the fonts, fallback text and gap that
        // `paint` uses. A change to one of them in only one place would clip the subtitle or leave
        // a hole under it.
        const int alto =
            QFontMetrics(tema.fuente(RolTexto::tituloMediano))
                .boundingRect(texto, Qt::TextWordWrap, textoClaveFlota(u, "nombre", QStringLiteral("Unidad")))
                .height() +
            4 +
            QFontMetrics(tema.fuente(RolTexto::cuerpoMediano))
                .boundingRect(texto, Qt::TextWordWrap, DetalleTab::subtituloTarjeta(u))
                .height();
        // The photo side acts as a minimum for the content. On top go 24 px of padding, 12 above
        // and 12 below, and the 10 px gap that separates one card from the next.
        return {ancho,
                std::max(alto, ThumbUnidad::kLado) + 2 * kRellenoDetalleFlota + kEntreTarjetasDetalleFlota};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const Json& u = modelo_->en(i.row());
        const auto& tema = AppTheme::actual();
        const auto& col = tema.colores;
        const bool fallo = DetalleTab::conFallo(u);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The gap between cards is part of the row, so it is taken off the bottom before drawing:
        // a row 110 px tall holds a card of 100 px.
        const QRect tarjeta = op.rect.adjusted(0, 0, 0, -kEntreTarjetasDetalleFlota);
        pintarTarjetaDeLista(p, tarjeta, op.state.testFlag(QStyle::State_HasFocus));
        // Goes after the normal card because it covers it. The 1 px inset leaves the rim drawn by
        // `pintarTarjetaDeLista` visible, focus mark included if it lies there.
        if (fallo) {
            p->setPen(Qt::NoPen);
            p->setBrush(col.errorContainer);
            p->drawRoundedRect(QRectF(tarjeta).adjusted(1, 1, -1, -1), 15, 15);
        }
        const QString foto = textoClaveFlota(u, "fotoUrl").trimmed();
        // The image and the fact of having a photo travel separately: `pintar` receives
        // `!foto.isEmpty()` besides the image, so a unit with no URL differs from one whose image
        // is not at hand. The last argument is true for a failure or a service alert.
        const QImage imagen = ThumbUnidad::imagenEnLista(*fotos_, vista_, foto);
        ThumbUnidad::pintar(p,
                            QRect(tarjeta.left() + kRellenoDetalleFlota, tarjeta.top() + kRellenoDetalleFlota,
                                  ThumbUnidad::kLado, ThumbUnidad::kLado),
                            imagen, !foto.isEmpty(), fallo || conAlertaServicioFlota(u));
        const QRect texto = zonaTexto(tarjeta);
        const QColor frente = fallo ? col.onErrorContainer : col.onSurface;
        const QFont fT = tema.fuente(RolTexto::tituloMediano);
        p->setFont(fT);
        p->setPen(frente);
        const QString titulo = textoClaveFlota(u, "nombre", QStringLiteral("Unidad"));
        const QRect rT = QFontMetrics(fT).boundingRect(texto, Qt::TextWordWrap, titulo);
        p->drawText(QRect(texto.left(), texto.top(), texto.width(), rT.height()), Qt::TextWordWrap, titulo);
        p->setFont(tema.fuente(RolTexto::cuerpoMediano));
        p->setPen(fallo ? col.onErrorContainer : col.onSurfaceVariant);
        // The subtitle starts 4 px under the measured title, so a title that wraps to two lines
        // pushes it down instead of being overprinted.
        p->drawText(QRect(texto.left(), texto.top() + rT.height() + 4, texto.width(), 10000),
                    Qt::TextWordWrap, DetalleTab::subtituloTarjeta(u));
        const int lado = 24;
        iconoMaterial(fallo ? QStringLiteral("priority_high") : QStringLiteral("chevron_right"),
                      fallo ? col.error : col.onSurfaceVariant, lado)
            .paint(p, QRect(tarjeta.right() - kRellenoDetalleFlota - lado, tarjeta.center().y() - lado / 2,
                            lado, lado));
        p->restore();
    }

private:
    // Leaves room on the left for the photo plus 16 px, and on the right for the 24 px icon plus 8
    // px, which is the 32 in the formula. The floor of 40 keeps the width positive when the list
    // is very narrow. `sizeHint` and `paint` both call it, so they wrap at the same width.
    static QRect zonaTexto(const QRect& tarjeta) {
        const int x = tarjeta.left() + kRellenoDetalleFlota + ThumbUnidad::kLado + 16;
        return {x, tarjeta.top() + kRellenoDetalleFlota,
                std::max(40, tarjeta.right() - kRellenoDetalleFlota - 32 - x), 10000};
    }

    QListView* vista_;
    const ModeloResumenFlota* modelo_;
    MiniaturasRemotas* fotos_;
};

// Una tarjeta de la bitácora: su título, su subtítulo y, al final, los botones de editar
// (solo un servicio guardado) y de documentos (con documentos o guardado).
constexpr int kRolSubtituloServicio = Qt::UserRole + 1;
// Holds 0 when the service has no id; `zonaBotonEnFila` and `zonaTexto` take 1 or more as "has the
// edit button".
constexpr int kRolIdServicio = Qt::UserRole + 2;
// -1 cuando la tarjeta no lleva el botón de documentos; si no, cuántos tiene.
constexpr int kRolDocumentosServicio = Qt::UserRole + 3;
// These three sizes tie together the row height, the text width and the button rectangles, so
// changing one moves what is painted and what can be clicked alike.
constexpr int kLadoBotonServicio = 40;
constexpr int kMargenBotonesServicio = 6;
constexpr int kEntreTarjetasServicio = 8;

// Tells "no button" from "a button with nothing in it". A saved service without documents gives 0,
// an unsaved one with two documents gives 2, and an unsaved one without documents gives -1.
int documentosBotonServicio(const Json& s) {
    return DetalleTab::servicioConBotonDocumentos(s) ? static_cast<int>(mapasClaveFlota(s, "documentos").size())
                                                     : -1;
}

class ModeloServiciosFlota : public ModeloLista<Json> {
public:
    using ModeloLista::ModeloLista;

protected:
    // The delegate works only from these roles and never opens the JSON, so anything new it has to
    // paint needs a role here.
    QVariant dato(const Json& s, int rol) const override {
        if (rol == Qt::DisplayRole) return etiquetaServicioDocumentos(s);
        if (rol == kRolSubtituloServicio) return DetalleTab::subtituloServicio(s);
        if (rol == kRolIdServicio) return idOCeroFlota(s, "idServicio");
        if (rol == kRolDocumentosServicio) return documentosBotonServicio(s);
        if (rol == Qt::AccessibleTextRole)
            return etiquetaServicioDocumentos(s) + QStringLiteral(". ") + DetalleTab::subtituloServicio(s);
        // The buttons are painted, not widgets, so assistive tools cannot find them by themselves;
        // the description names the ones this row has. A saved service without documents gives
        // "Editar bitácora, Documentos (0)".
        if (rol == Qt::AccessibleDescriptionRole) {
            QStringList acciones;
            if (DetalleTab::servicioEditable(s)) acciones << QStringLiteral("Editar bitácora");
            if (const int docs = documentosBotonServicio(s); docs >= 0)
                acciones << QStringLiteral("Documentos (%1)").arg(docs);
            return acciones.join(QStringLiteral(", "));
        }
        return {};
    }
};

// Qué botón está bajo el puntero y cuál tiene el foco del teclado en la fila actual.
struct EstadoBotonesServicio {
    // Goes together with `encima`: -1 and `ninguno` mean that the pointer is over nothing that can
    // be pressed. `mouseMoveEvent` and `leaveEvent` change both at once.
    int filaEncima = -1;
    DetalleTab::BotonServicio encima = DetalleTab::BotonServicio::ninguno;
    // Refers to the current row only. The list sets it back to the card when another row becomes
    // current, because the new row may lack the button that had the focus.
    DetalleTab::BotonServicio foco = DetalleTab::BotonServicio::tarjeta;
};

// Rebuilds the two conditions from the roles: an id of 1 or more means editable, and a count of 0
// or more means a documents button. They match `servicioEditable` and
// `servicioConBotonDocumentos`, which `botonServicioEn` uses for clicks, so the painted zone and
// the clickable one coincide.
QRect zonaBotonEnFila(const QModelIndex& i, const QRect& fila, DetalleTab::BotonServicio cual) {
    return DetalleTab::zonaBotonServicio(fila, i.data(kRolIdServicio).toLongLong() >= 1,
                                         i.data(kRolDocumentosServicio).toInt() >= 0, cual);
}

class DelegadoServicioFlota : public QStyledItemDelegate {
public:
    // `estado` points to a member of the list that owns this delegate. The list changes it and
    // asks for a repaint, and the next `paint` reads the new values; no signal is involved.
    DelegadoServicioFlota(QListView* vista, const EstadoBotonesServicio* estado)
        : QStyledItemDelegate(vista)
        , vista_(vista)
        , estado_(estado) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& i) const override {
        const int ancho = std::max(200, vista_->viewport()->width());
        const QRect texto = zonaTexto(QRect(0, 0, ancho, 10000), i);
        const auto& tema = AppTheme::actual();
        const int alto = QFontMetrics(tema.fuente(RolTexto::tituloPequeno))
                             .boundingRect(texto, Qt::TextWordWrap, i.data(Qt::DisplayRole).toString())
                             .height() +
                         2 +
                         QFontMetrics(tema.fuente(RolTexto::cuerpoMediano))
                             .boundingRect(texto, Qt::TextWordWrap, i.data(kRolSubtituloServicio).toString())
                             .height();
        // Adds 10 px above and below the text, but never goes under the 52 px that a button and
        // its margins need, and then adds the 8 px gap. Text of 30 px gives max(50, 52) + 8 = 60,
        // and text of 45 px gives 65 + 8 = 73.
        return {ancho, std::max(alto + 20, kLadoBotonServicio + 2 * kMargenBotonesServicio) +
                           kEntreTarjetasServicio};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        using Boton = DetalleTab::BotonServicio;
        const auto& tema = AppTheme::actual();
        const auto& col = tema.colores;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect tarjeta = op.rect.adjusted(0, 0, 0, -kEntreTarjetasServicio);
        const bool actual = op.state.testFlag(QStyle::State_HasFocus);
        // Inside the current row the focus belongs to one target at a time, so the card shows its
        // mark only while neither button holds the focus.
        pintarTarjetaDeLista(p, tarjeta, actual && estado_->foco == Boton::tarjeta);
        iconoMaterial(QStringLiteral("build"), col.primary, 20)
            .paint(p, QRect(tarjeta.left() + 14, tarjeta.top() + 12, 20, 20));
        const QRect texto = zonaTexto(tarjeta, i);
        const QFont fT = tema.fuente(RolTexto::tituloPequeno);
        p->setFont(fT);
        p->setPen(col.onSurface);
        const QString titulo = i.data(Qt::DisplayRole).toString();
        const QRect rT = QFontMetrics(fT).boundingRect(texto, Qt::TextWordWrap, titulo);
        p->drawText(QRect(texto.left(), texto.top(), texto.width(), rT.height()), Qt::TextWordWrap, titulo);
        p->setFont(tema.fuente(RolTexto::cuerpoMediano));
        p->setPen(col.onSurfaceVariant);
        p->drawText(QRect(texto.left(), texto.top() + rT.height() + 2, texto.width(), 10000),
                    Qt::TextWordWrap, i.data(kRolSubtituloServicio).toString());

        // Draws one button and returns its zone, which is empty when the row has no such button;
        // the badge below relies on that result. Hover gives a stronger fill than focus, 0.12
        // against 0.08, and only focus adds the 2 px ring, so the two can be told apart when both
        // apply.
        const auto boton = [&](Boton cual, const QString& icono) {
            const QRect zona = zonaBotonEnFila(i, op.rect, cual);
            if (zona.isEmpty()) return zona;
            const bool encima = estado_->filaEncima == i.row() && estado_->encima == cual;
            const bool foco = actual && estado_->foco == cual;
            if (encima || foco) {
                QColor fondo = col.primary;
                fondo.setAlphaF(encima ? 0.12 : 0.08);
                p->setPen(foco ? QPen(col.primary, 2) : QPen(Qt::NoPen));
                p->setBrush(fondo);
                p->drawEllipse(QRectF(zona).adjusted(1, 1, -1, -1));
            }
            // The 40 px zone less 9 px on each side leaves the 22 px asked of the icon.
            iconoMaterial(icono, col.primary, 22).paint(p, zona.adjusted(9, 9, -9, -9));
            return zona;
        };
        boton(Boton::editar, QStringLiteral("edit"));
        const QRect docs = boton(Boton::documentos, QStringLiteral("attach_file"));
        // Both -1 (no button) and 0 (no documents yet) skip the badge; in the second case the clip
        // is still drawn, without a number.
        if (const int n = i.data(kRolDocumentosServicio).toInt(); n > 0 && !docs.isEmpty()) {
            // El globo con cuántos documentos hay, sobre la esquina del clip.
            const QFont fG = tema.fuente(RolTexto::etiquetaPequena);
            const QString cifra = QString::number(n);
            const int alto = std::max(16, QFontMetrics(fG).height());
            // The width never drops below the height, so a single digit gets a circle and longer
            // numbers a pill. With a height of 16, a digit 7 px wide gives max(16, 15) = 16, and
            // two digits of 14 px give 22.
            const int ancho = std::max(alto, QFontMetrics(fG).horizontalAdvance(cifra) + 8);
            const QRectF globo(docs.right() - ancho, docs.top() + 1, ancho, alto);
            // Un aro del color de la tarjeta lo separa del clip.
            p->setPen(QPen(tema.tarjeta.fondo, 2));
            p->setBrush(col.primary);
            p->drawRoundedRect(globo, alto / 2.0, alto / 2.0);
            p->setFont(fG);
            p->setPen(col.onPrimary);
            p->drawText(globo, Qt::AlignCenter, cifra);
        }
        p->restore();
    }

    // Los botones dicen qué hacen al dejar el puntero encima.
    bool helpEvent(QHelpEvent* e, QAbstractItemView* vista, const QStyleOptionViewItem& op,
                   const QModelIndex& i) override {
        using Boton = DetalleTab::BotonServicio;
        if (e->type() == QEvent::ToolTip && i.isValid()) {
            for (const auto& [cual, texto] : {std::pair{Boton::editar, QStringLiteral("Editar bitácora")},
                                              std::pair{Boton::documentos, QStringLiteral("Documentos")}}) {
                // `op.rect` and the event position are both in viewport coordinates, so the zone
                // can be tested without converting anything.
                if (zonaBotonEnFila(i, op.rect, cual).contains(e->pos())) {
                    QToolTip::showText(e->globalPos(), texto, vista);
                    return true;
                }
            }
            // Away from the buttons, a tooltip left over from one of them is hidden. Returning
            // true ends the handling here, so the base delegate does not look for a tooltip of its
            // own.
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        return QStyledItemDelegate::helpEvent(e, vista, op, i);
    }

private:
    // The left 46 px are the 14 px margin, the 20 px icon and 12 px of air. On the right, 40 px
    // are reserved for each button the row has. For a card spanning 0 to 299 with two buttons, the
    // text ends at 299 - 6 - 80 - 4 = 209 and is 163 wide; without buttons it ends at 283 and is
    // 237 wide.
    static QRect zonaTexto(const QRect& tarjeta, const QModelIndex& i) {
        const int botones = (i.data(kRolIdServicio).toLongLong() >= 1 ? 1 : 0) +
                            (i.data(kRolDocumentosServicio).toInt() >= 0 ? 1 : 0);
        const int x = tarjeta.left() + 46;
        const int derecha = tarjeta.right() - kMargenBotonesServicio - botones * kLadoBotonServicio -
                            (botones > 0 ? 4 : 10);
        return {x, tarjeta.top() + 10, std::max(40, derecha - x), 10000};
    }

    QListView* vista_;
    const EstadoBotonesServicio* estado_;
};

// La bitácora de la unidad: una lista de tarjetas tan alta como su contenido, dentro de la
// página que se desplaza entera. Con el teclado, las flechas laterales pasan de la tarjeta a
// sus botones y Enter o espacio toca el que tiene el foco.
class ListaServiciosFlota : public QListView {
public:
    using Boton = DetalleTab::BotonServicio;

    ListaServiciosFlota(const QList<Json>& servicios, std::function<void(const Json&)> alEditar,
                        std::function<void(const Json&)> alVerDocumentos)
        : servicios_(servicios)
        , alEditar_(std::move(alEditar))
        , alVerDocumentos_(std::move(alVerDocumentos)) {
        setObjectName(QStringLiteral("listaServiciosUnidad"));
        auto* modelo = new ModeloServiciosFlota(this);
        // The model and `servicios_` are filled from the same list in the same order, so a row
        // number from the view indexes either one. Sorting or filtering only the model would make
        // a click act on another service.
        modelo->reemplazar(servicios);
        setModel(modelo);
        setItemDelegate(new DelegadoServicioFlota(this, &estado_));
        prepararListaTarjetasFlota(this);
        setMouseTracking(true);
        // Without tracking, move events arrive only while a button is held down, and the hover
        // highlight and the hand cursor would not follow the pointer.
        viewport()->setMouseTracking(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The view reports a click on a row, not on a button, so the target is worked out here
        // from the press and release points. Pressing on edit and letting go over documents gives
        // two different answers, and nothing happens.
        connect(this, &QListView::clicked, this, [this](const QModelIndex& i) {
            // Solo cuenta si se soltó sobre lo mismo que se apretó.
            const Boton cual = DetalleTab::botonServicioEn(visualRect(i), servicioEn_(i.row()), toque_);
            if (cual == DetalleTab::botonServicioEn(visualRect(i), servicioEn_(i.row()), suelta_))
                tocar_(i.row(), cual);
        });
        // Must come after `setModel`, which gives the view a new selection model; a connection
        // made earlier would listen to the wrong one.
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { estado_.foco = Boton::tarjeta; });
        // A theme can change the fonts and with them the wrapped height of the cards, so the total
        // is measured again.
        alCambiarTema(this, [this] { ajustarAlto_(); });
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QListView::resizeEvent(e);
        // A new width wraps the texts differently, so the fixed height has to follow it.
        ajustarAlto_();
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Stored before the base class runs, like `suelta_` in the release handler: QListView
        // emits `clicked` from inside its own release handling, and the slot connected in the
        // constructor reads both points.
        toque_ = e->position().toPoint();
        QListView::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        suelta_ = e->position().toPoint();
        QListView::mouseReleaseEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QListView::mouseMoveEvent(e);
        const QPoint punto = e->position().toPoint();
        const QModelIndex i = indexAt(punto);
        const Boton cual =
            i.isValid() ? DetalleTab::botonServicioEn(visualRect(i), servicioEn_(i.row()), punto) : Boton::ninguno;
        // Over the gap between cards, or over a card that cannot be pressed, the row becomes -1
        // too. That way, crossing several such places counts as no change and the early return
        // below spares the repaints.
        const int fila = cual == Boton::ninguno ? -1 : i.row();
        viewport()->setCursor(cual == Boton::ninguno ? Qt::ArrowCursor : Qt::PointingHandCursor);
        if (fila == estado_.filaEncima && cual == estado_.encima) return;
        estado_.filaEncima = fila;
        estado_.encima = cual;
        viewport()->update();
    }
    void leaveEvent(QEvent* e) override {
        QListView::leaveEvent(e);
        // No move event comes once the pointer is outside, so the last button would stay
        // highlighted if the hover were not cleared here.
        estado_.filaEncima = -1;
        estado_.encima = Boton::ninguno;
        viewport()->update();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const QModelIndex i = currentIndex();
        if (!i.isValid()) {
            QListView::keyPressEvent(e);
            return;
        }
        const Json& s = servicioEn_(i.row());
        // Holds the targets of this row from left to right. A saved service gives card, edit,
        // documents; an unsaved one with documents gives only documents; an unsaved one without
        // them gives an empty list.
        QList<Boton> orden;
        if (DetalleTab::servicioEditable(s)) orden << Boton::tarjeta << Boton::editar;
        if (DetalleTab::servicioConBotonDocumentos(s)) orden << Boton::documentos;
        switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // With nothing to visit, the clamp below would have an upper bound of -1, under its
            // lower bound, which `std::clamp` does not allow.
            if (orden.isEmpty()) break;
            // When the focus is not in the list, `indexOf` gives -1 and counting starts from 0. In
            // a row that only has documents, the focus begins on the card, and either arrow moves
            // it to that button.
            const qsizetype donde = std::max<qsizetype>(0, orden.indexOf(estado_.foco));
            // The ends do not wrap around: from documents, at position 2 of 3, the right arrow
            // asks for 3 and stays at 2.
            const qsizetype siguiente =
                std::clamp<qsizetype>(donde + (e->key() == Qt::Key_Right ? 1 : -1), 0, orden.size() - 1);
            estado_.foco = orden.at(siguiente);
            viewport()->update();
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            tocar_(i.row(), estado_.foco);
            return;
        default:
            break;
        }
        QListView::keyPressEvent(e);
    }

private:
    // Returns a reference, so the answer for a row out of range must be an object that outlives
    // the call. An empty object has neither id nor documents, so `botonServicioEn` finds nothing
    // to press in it.
    const Json& servicioEn_(int fila) const {
        static const Json vacio = Json::object();
        return fila >= 0 && fila < servicios_.size() ? servicios_.at(fila) : vacio;
    }

    void tocar_(int fila, Boton cual) {
        if (fila < 0 || fila >= servicios_.size()) return;
        // A copy, so that the service handed to the callback does not depend on this list keeping
        // its contents during the call.
        const Json s = servicios_.at(fila);
        // La tarjeta de un servicio sin id no se toca ni se edita.
        if ((cual == Boton::tarjeta || cual == Boton::editar) && DetalleTab::servicioEditable(s)) {
            if (alEditar_) alEditar_(s);
        } else if (cual == Boton::documentos && DetalleTab::servicioConBotonDocumentos(s)) {
            if (alVerDocumentos_) alVerDocumentos_(s);
        }
    }

    // Adds up the delegate's own heights; an empty style option is enough because the delegate
    // takes its width from the viewport. Three rows of 60 px make a list of 180 px, which
    // therefore needs no scroll bar of its own.
    void ajustarAlto_() {
        int alto = 0;
        for (int i = 0; i < model()->rowCount(); ++i)
            alto += itemDelegate()->sizeHint(QStyleOptionViewItem(), model()->index(i, 0)).height();
        // `setFixedHeight` causes another resize, which calls this method again. The comparison
        // ends that circle once the height has settled.
        if (alto != height()) setFixedHeight(alto);
        doItemsLayout();
    }

    QList<Json> servicios_;
    std::function<void(const Json&)> alEditar_;
    std::function<void(const Json&)> alVerDocumentos_;
    EstadoBotonesServicio estado_;
    QPoint toque_;
    QPoint suelta_;
};

// Un chip de color fijo del resumen o del expediente.
QLabel* chipDetalleFlota(const QString& texto, const QString& nombre, const QColor& fondo,
                         const QColor& frente) {
    // Una píldora de un renglón: su texto es corto y, partido, quedaba más alto que su caja
    // (QLabel mide a ojo el ancho de un texto que se parte).
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    // `name()` writes the colour as "#rrggbb" and drops any transparency, so the chips need opaque
    // colours.
    l->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; padding: 4px 10px; "
                       "font-weight: 600; }")
            .arg(fondo.name(), frente.name()));
    return l;
}

} // namespace

// --- Textos ---

QString DetalleTab::textoCantidadUnidades(int n) {
    // Only 1 takes the singular: "1 unidad", but "0 unidades" and "2 unidades".
    return QString::number(n) + (n == 1 ? QStringLiteral(" unidad") : QStringLiteral(" unidades"));
}

QString DetalleTab::textoFallosHoy(qint64 n) {
    return n == 1 ? QStringLiteral("1 fallo reportado hoy")
                  : QString::number(n) + QStringLiteral(" fallos reportados hoy");
}

bool DetalleTab::conFallo(const Json& unidad) {
    return verdaderoClaveFlota(unidad, "alertaFallo");
}

// Counts units, not individual failures, and shows only the most serious kind. A unit with both a
// failure and a service alert adds to both counters, yet the alerts are mentioned only when no
// unit has a failure: with 2 failures and 3 alerts the text is "2 con fallos".
QString DetalleTab::textoChipResumen(const QList<Json>& unidades) {
    int fallos = 0;
    int alertas = 0;
    for (const Json& u : unidades) {
        if (conFallo(u)) ++fallos;
        if (conAlertaServicioFlota(u)) ++alertas;
    }
    if (fallos > 0)
        return QString::number(fallos) + QStringLiteral(" con fallo") +
               (fallos == 1 ? QString() : QStringLiteral("s"));
    if (alertas > 0) return QString::number(alertas) + QStringLiteral(" con alerta");
    return QStringLiteral("Sin alertas");
}

QString DetalleTab::subtituloTarjeta(const Json& u) {
    QStringList partes;
    // With neither make nor model, this leaves an empty text as the first part. It is removed at
    // the end, since an empty string compares equal to `QString()`, so the subtitle does not begin
    // with a separator.
    partes << (textoClaveFlota(u, "marca") + QLatin1Char(' ') + textoClaveFlota(u, "modelo")).trimmed();
    const QString placas = textoClaveFlota(u, "placas").trimmed();
    if (!placas.isEmpty()) partes << QStringLiteral("Placas ") + placas;
    partes << QStringLiteral("Odómetro ") + textoClaveFlota(u, "odometroKm", QStringLiteral("0")) +
                  QStringLiteral(" km");
    // A failure takes the place of the service warning, so a card carries at most one of them.
    if (conFallo(u))
        partes << textoFallosHoy(idOCeroFlota(u, "fallosHoyCount"));
    else if (conAlertaServicioFlota(u))
        partes << QStringLiteral("Servicio próximo");
    partes.removeAll(QString());
    return partes.join(QStringLiteral(" · "));
}

QStringList DetalleTab::lineasVehiculo(const Json& u) {
    // A missing value becomes a dash. With `enBlanco`, a value made only of spaces does too;
    // without it, the text is shown as it came.
    const auto oGuion = [&](const char* clave, bool enBlanco) {
        const QString t = textoClaveFlota(u, clave, QStringLiteral("—"));
        return enBlanco && t.trimmed().isEmpty() ? QStringLiteral("—") : t;
    };
    QString primera = textoClaveFlota(u, "marca") + QLatin1Char(' ') + textoClaveFlota(u, "modelo");
    // The key may be present with a null value, so both cases are ruled out; otherwise the line
    // would end in empty or meaningless brackets.
    if (const Json* anio = json::campo(u, "anio"); anio && !anio->is_null())
        primera += QStringLiteral(" (") + json::textoDe(*anio) + QLatin1Char(')');
    QStringList r{primera,
                  QStringLiteral("Placas: ") + oGuion("placas", false),
                  QStringLiteral("NIV: ") + oGuion("niv", true),
                  QStringLiteral("Núm. motor: ") + oGuion("numeroMotor", true),
                  QStringLiteral("Color: ") + oGuion("color", false),
                  QStringLiteral("Tipo: ") + textoClaveFlota(u, "tipoCarroceria", QStringLiteral("HATCH")),
                  QStringLiteral("Condición: ") + textoClaveFlota(u, "condicion", QStringLiteral("BUENO"))
                                                      .replace(QLatin1Char('_'), QLatin1Char(' ')),
                  QStringLiteral("Odómetro: ") + textoClaveFlota(u, "odometroKm", QStringLiteral("0")) +
                      QStringLiteral(" km"),
                  QStringLiteral("Consumo: ") + textoClaveFlota(u, "consumoLPor100", QStringLiteral("0")) +
                      QStringLiteral(" L/100 km"),
                  QStringLiteral("Próx. aceite: ") + oGuion("kmProximoAceite", false) + QStringLiteral(" km"),
                  QStringLiteral("Próx. afinación: ") + oGuion("kmProximaAfinacion", false) +
                      QStringLiteral(" km")};
    // `notas` may hold a text or a list. Only the text becomes a line here; a list is left to
    // `notasDe`, which feeds the notes section of the record.
    const Json* notas = json::campo(u, "notas");
    const QString nota = notas && !notas->is_array() ? json::textoDe(*notas).trimmed() : QString();
    if (!nota.isEmpty()) r << QStringLiteral("Notas: ") + nota;
    return r;
}

QString DetalleTab::subtituloServicio(const Json& s) {
    QStringList partes;
    // Adds a part only when the value has visible text, so no label is left without its value.
    const auto siHay = [&](const QString& prefijo, const char* clave) {
        const QString t = textoClaveFlota(s, clave).trimmed();
        if (!t.isEmpty()) partes << prefijo + t;
    };
    partes << textoClaveFlota(s, "fecha");
    partes << QStringLiteral("Odómetro ") + textoClaveFlota(s, "odometroKm", QStringLiteral("0")) +
                  QStringLiteral(" km");
    siHay(QStringLiteral("Mecánico: "), "mecanico");
    siHay(QStringLiteral("Marca: "), "marcaPieza");
    siHay(QStringLiteral("Proveedor: "), "proveedor");
    if (const Json* costo = json::campo(s, "costo"); costo && !costo->is_null())
        partes << QStringLiteral("Costo: $") + json::textoDe(*costo);
    // The presence of the newer key decides, not its content: if `garantiaPiezaHasta` exists but
    // is blank, `garantiaHasta` is not consulted and the part is left out.
    siHay(QStringLiteral("Garantía pieza: "),
          json::campo(s, "garantiaPiezaHasta") ? "garantiaPiezaHasta" : "garantiaHasta");
    siHay(QStringLiteral("Garantía servicio: "), "garantiaServicioHasta");
    const int documentos = static_cast<int>(mapasClaveFlota(s, "documentos").size());
    if (documentos > 0) partes << QString::number(documentos) + QStringLiteral(" documento(s)");
    siHay(QString(), "notas");
    QStringList r;
    // The date goes in unchecked above, so this pass removes it when blank, before the separators
    // are placed.
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty()) r << p;
    return r.join(QStringLiteral(" · "));
}

// An id of 1 or more marks a service already stored, which is what the update call in `servicio`
// needs.
bool DetalleTab::servicioEditable(const Json& servicio) {
    return idOCeroFlota(servicio, "idServicio") >= 1;
}

// A service that has no id still gets the button if it carries documents; a stored one has it even
// with none.
bool DetalleTab::servicioConBotonDocumentos(const Json& servicio) {
    return !mapasClaveFlota(servicio, "documentos").isEmpty() || servicioEditable(servicio);
}

// Hands out places from the right edge towards the left. For a row of 300 x 68 at the origin, the
// card is 60 px tall, documents takes x 254 to 293 and edit x 214 to 253, both with y 9 to 48.
// Without documents, edit moves to 254. Asking for the card or for `ninguno` gives an empty
// rectangle.
QRect DetalleTab::zonaBotonServicio(const QRect& fila, bool conEditar, bool conDocumentos, BotonServicio cual) {
    const QRect tarjeta = fila.adjusted(0, 0, 0, -kEntreTarjetasServicio);
    const int y = tarjeta.center().y() - kLadoBotonServicio / 2;
    int derecha = tarjeta.right() - kMargenBotonesServicio + 1;
    // Each call moves `derecha`, so the order of the calls sets the layout: documents has to be
    // taken first to stay at the edge.
    const auto siguiente = [&] {
        derecha -= kLadoBotonServicio;
        return QRect(derecha, y, kLadoBotonServicio, kLadoBotonServicio);
    };
    // En orden: editar y, al final, documentos.
    const QRect documentos = conDocumentos ? siguiente() : QRect();
    const QRect editar = conEditar ? siguiente() : QRect();
    if (cual == BotonServicio::editar) return editar;
    if (cual == BotonServicio::documentos) return documentos;
    return {};
}

DetalleTab::BotonServicio DetalleTab::botonServicioEn(const QRect& fila, const Json& servicio, QPoint punto) {
    const bool editable = servicioEditable(servicio);
    const bool documentos = servicioConBotonDocumentos(servicio);
    // The buttons lie inside the card, so they are tested first; the other way round, the card
    // would swallow their clicks.
    if (zonaBotonServicio(fila, editable, documentos, BotonServicio::editar).contains(punto))
        return BotonServicio::editar;
    if (zonaBotonServicio(fila, editable, documentos, BotonServicio::documentos).contains(punto))
        return BotonServicio::documentos;
    // The 8 px gap under the card belongs to no target, and the card itself counts only when its
    // service can be edited.
    if (editable && fila.adjusted(0, 0, 0, -kEntreTarjetasServicio).contains(punto)) return BotonServicio::tarjeta;
    return BotonServicio::ninguno;
}

// A `notasBitacora` list wins even when empty, in which case the unit has no notes. `notas` is
// read only when that key is missing or is not a list.
QList<Json> DetalleTab::notasDe(const Json& u) {
    if (const Json* b = json::campo(u, "notasBitacora"); b && b->is_array())
        return mapasClaveFlota(u, "notasBitacora");
    return mapasClaveFlota(u, "notas");
}

// --- Pestaña ---

DetalleTab::DetalleTab(FlotaController& c, EditarUnidadFlota editar, QWidget* parent)
    : QWidget(parent)
    , c_(c)
    , editar_(std::move(editar))
    , fotos_(miniaturasFlota(kOrigenDetalleFlota)) {
    setObjectName(QStringLiteral("detalleTab"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    caras_ = new QStackedWidget;
    raiz->addWidget(caras_);
    // Adds the summary as page 0 of `caras_`, so the stack must exist already and the record must
    // be added afterwards: `mostrar_` goes back to the summary by that index.
    armarResumen_();
    expediente_ = new QScrollArea;
    expediente_->setObjectName(QStringLiteral("expedienteUnidad"));
    expediente_->setFrameShape(QFrame::NoFrame);
    expediente_->setWidgetResizable(true);
    expediente_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    caras_->addWidget(expediente_);

    QPointer<FlotaController> pc(&c_);
    // The three values are read up front and discarded so that this part depends on all of them,
    // whichever page `mostrar_` ends up filling. The users count because the record shows the
    // operator's name and phone. The controller is held through a QPointer, and nothing is done
    // once it is gone.
    parteReactiva(this, [this, pc] {
        if (!pc) return;
        (void)pc->unidadSeleccionada.value();
        (void)pc->unidades.value();
        (void)pc->usuarios.value();
        mostrar_();
    });
}

DetalleTab::~DetalleTab() = default;

void DetalleTab::armarResumen_() {
    auto* resumen = new QWidget;
    resumen->setObjectName(QStringLiteral("resumenFlotilla"));
    auto* col = new QVBoxLayout(resumen);
    col->setContentsMargins(kRellenoDetalleFlota, kRellenoDetalleFlota, kRellenoDetalleFlota, 0);
    col->setSpacing(8);
    col->addWidget(textoDetalleFlota(QStringLiteral("Detalle de unidad"), "tituloMediano"));
    col->addWidget(
        textoDetalleFlota(QStringLiteral("Toca una unidad para ver fallos urgentes del día, contactar al "
                                         "operador, foto, odómetro, alertas de servicio y bitácora."),
                          "cuerpoMediano"));
    auto* tarjeta = tarjetaDetalleFlota(QStringLiteral("tarjetaFlotilla"));
    auto* fila = new QHBoxLayout(tarjeta);
    fila->setContentsMargins(16, 12, 16, 12);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(textoDetalleFlota(QStringLiteral("Flotilla"), "etiquetaMediana"));
    cantidad_ = textoDetalleFlota(QString(), "tituloGrande", QStringLiteral("cantidadUnidades"));
    textos->addWidget(cantidad_);
    fila->addLayout(textos, 1);
    chipResumen_ = new QLabel;
    chipResumen_->setObjectName(QStringLiteral("chipResumenFlotilla"));
    fila->addWidget(chipResumen_, 0, Qt::AlignVCenter);
    col->addWidget(tarjeta);

    zonaLista_ = new QStackedWidget;
    auto* vacio = textoDetalleFlota(QStringLiteral("No hay unidades. Créalas en la pestaña Unidades."),
                                    "cuerpoMediano", QStringLiteral("sinUnidadesDetalle"));
    vacio->setAlignment(Qt::AlignCenter);
    // Page 0 is the message and page 1 the list; `mostrar_` chooses between them by index, so the
    // order of these insertions matters.
    zonaLista_->addWidget(vacio);
    auto* modelo = new ModeloResumenFlota(this);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaResumenFlotilla"));
    lista_->setModel(modelo);
    lista_->setItemDelegate(new DelegadoResumenFlota(lista_, modelo, fotos_.get()));
    prepararListaTarjetasFlota(lista_);
    // Mouse events reach the viewport and key events reach the list itself, so the filter has to
    // be installed on both.
    lista_->viewport()->installEventFilter(this);
    lista_->installEventFilter(this);
    zonaLista_->addWidget(lista_);
    col->addWidget(zonaLista_, 1);
    caras_->addWidget(resumen);
}

void DetalleTab::mostrar_() {
    const std::optional<Json> u = c_.unidadSeleccionada.value();
    // A selection that is not a JSON object counts as no selection, and the summary is shown.
    if (u && u->is_object()) {
        armarExpediente_(*u);
        caras_->setCurrentWidget(expediente_);
        return;
    }
    const QList<Json> unidades = c_.unidades.value();
    cantidad_->setText(textoCantidadUnidades(static_cast<int>(unidades.size())));
    const QString chip = textoChipResumen(unidades);
    const auto& col = AppTheme::actual().colores;
    QColor fondo = col.secondaryContainer;
    QColor frente = col.onSecondaryContainer;
    if (chip.contains(QStringLiteral("fallo"))) {
        fondo = col.errorContainer;
        frente = col.onErrorContainer;
    } else if (chip.contains(QStringLiteral("alerta"))) {
        fondo = QColor(0xFF, 0xF3, 0xE0);
        frente = QColor(0xE6, 0x51, 0x00);
    }
    chipResumen_->setText(chip);
    chipResumen_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; "
                                               "padding: 4px 10px; font-weight: 600; }")
                                    .arg(fondo.name(), frente.name()));
    // The cast holds because `armarResumen_` puts a `ModeloResumenFlota` straight into the view.
    // Placing a proxy model in between would make it invalid.
    static_cast<ModeloResumenFlota*>(lista_->model())->reemplazar(unidades);
    zonaLista_->setCurrentIndex(unidades.isEmpty() ? 0 : 1);
    caras_->setCurrentIndex(0);
}

// Builds the whole record again on each call instead of updating widgets. `u` refers to a local of
// `mostrar_`, so the slots below keep their own copy of it, and those that start coroutines go
// through QPointers to the tab or the controller.
void DetalleTab::armarExpediente_(const Json& u) {
    const auto& col = AppTheme::actual().colores;
    QPointer<FlotaController> pc(&c_);
    QPointer<DetalleTab> yo(this);
    const qint64 id = idOCeroFlota(u, "idUnidad");
    auto* contenido = new QWidget;
    auto* c = new QVBoxLayout(contenido);
    c->setContentsMargins(kRellenoDetalleFlota, kRellenoDetalleFlota, kRellenoDetalleFlota,
                          kRellenoDetalleFlota);
    c->setSpacing(8);

    auto* volver = botonDetalleFlota(QStringLiteral("Flotilla"), QStringLiteral("volverFlotilla"), "texto",
                                     QStringLiteral("arrow_back"));
    connect(volver, &QPushButton::clicked, this, [pc] {
        if (pc) pc->cerrarDetalle();
    });
    c->addWidget(volver, 0, Qt::AlignLeft);

    const QList<Json> unidades = c_.unidades.value();
    // With a single unit there is nothing to change to, so the selector is left out.
    if (unidades.size() > 1) {
        auto* cambiar = new QComboBox;
        cambiar->setObjectName(QStringLiteral("cambiarUnidad"));
        cambiar->setPlaceholderText(QStringLiteral("Cambiar unidad"));
        // Un nombre largo no ensancha la página: el desplegable se acorta y la lista lo muestra entero.
        cambiar->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cambiar->setMinimumContentsLength(12);
        for (const Json& otra : unidades) {
            const Json* idOtra = json::campo(otra, "idUnidad");
            const auto n = idOtra ? FlotaController::idDe(*idOtra) : std::nullopt;
            // A unit without an id could not be opened, so it is not offered.
            if (!n) continue;
            cambiar->addItem(textoClaveFlota(otra, "nombre", QStringLiteral("Unidad")), *n);
        }
        // An index of -1 selects nothing and lets the placeholder show; `findData` gives the same
        // result when the unit is not in the list.
        cambiar->setCurrentIndex(id >= 1 ? cambiar->findData(id) : -1);
        // `activated` fires only when the user chooses, so setting the index from code does not
        // open the unit again.
        connect(cambiar, &QComboBox::activated, this, [pc, cambiar](int i) {
            if (pc && i >= 0)
                lanzar(pc->abrirDetalle(cambiar->itemData(i).toLongLong()), kOrigenDetalleFlota);
        });
        c->addWidget(cambiar);
    }

    const QString foto = textoClaveFlota(u, "fotoUrl").trimmed();
    if (!foto.isEmpty()) {
        auto* marco = new MarcoFotoUnidad(foto);
        const QString nombre = textoClaveFlota(u, "nombre");
        // The base name falls back on the id while the title falls back on a generic word: unit 7
        // without a name gives "unidad_7" and "Unidad".
        const QString base = QStringLiteral("unidad_") + (nombre.isEmpty() ? QString::number(id) : nombre);
        const QString titulo = nombre.isEmpty() ? QStringLiteral("Unidad") : nombre;
        connect(marco, &QAbstractButton::clicked, this, [base, titulo, foto] {
            lanzar(VisorImagenAcciones::mostrar(base, titulo, foto), kOrigenDetalleFlota);
        });
        c->addWidget(marco, 0, Qt::AlignLeft);
    }

    c->addWidget(textoDetalleFlota(textoClaveFlota(u, "nombre", QStringLiteral("Unidad")), "tituloGrande",
                                   QStringLiteral("nombreUnidadDetalle")));
    const QList<Json> fallos = mapasClaveFlota(u, "fallosHoy");
    // Here the list of failures decides, not the `alertaFallo` flag the summary uses. As in the
    // summary, failures leave no room for the service alert.
    if (!fallos.isEmpty()) {
        c->addWidget(chipDetalleFlota(textoFallosHoy(fallos.size()), QStringLiteral("chipFallosHoy"),
                                      col.errorContainer, col.onErrorContainer),
                     0, Qt::AlignLeft);
    } else if (conAlertaServicioFlota(u)) {
        // Says which service is due. With both flags set, the chip reads "Aceite · Afinación".
        QStringList que;
        if (verdaderoClaveFlota(u, "alertaAceite")) que << QStringLiteral("Aceite");
        if (verdaderoClaveFlota(u, "alertaAfinacion")) que << QStringLiteral("Afinación");
        c->addWidget(chipDetalleFlota(que.join(QStringLiteral(" · ")), QStringLiteral("chipAlertaServicio"),
                                      QColor(0xFF, 0xF3, 0xE0), QColor(0xE6, 0x51, 0x00)),
                     0, Qt::AlignLeft);
    }
    auto* lineas = textoDetalleFlota(lineasVehiculo(u).join(QLatin1Char('\n')), "cuerpoMediano",
                                     QStringLiteral("datosUnidad"));
    // Lets the plates, the NIV or the engine number be copied from the screen.
    lineas->setTextInteractionFlags(Qt::TextSelectableByMouse);
    c->addWidget(lineas);

    // Operador del día.
    c->addWidget(textoDetalleFlota(QStringLiteral("Operador del día"), "tituloPequeno"));
    const QString operador = c_.nombreOperadorDeUnidad(u);
    const QString telefono = c_.telefonoOperadorDeUnidad(u);
    auto* tarjetaOperador = tarjetaDetalleFlota(QStringLiteral("tarjetaOperador"));
    auto* colOperador = new QVBoxLayout(tarjetaOperador);
    colOperador->setContentsMargins(16, 12, 16, 12);
    colOperador->addWidget(
        textoDetalleFlota(operador.isEmpty() ? QStringLiteral("Sin operador asignado hoy") : operador,
                          "tituloPequeno", QStringLiteral("nombreOperador")));
    if (!telefono.isEmpty())
        colOperador->addWidget(
            textoDetalleFlota(telefono, "cuerpoMediano", QStringLiteral("telefonoOperador")));
    auto* filaOperador = new QHBoxLayout;
    auto* llamar = botonDetalleFlota(QStringLiteral("Llamar"), QStringLiteral("llamarOperador"), "contorno",
                                     QStringLiteral("call"));
    auto* whatsapp = botonDetalleFlota(QStringLiteral("WhatsApp"), QStringLiteral("whatsappOperador"),
                                       "lleno", QStringLiteral("chat"));
    // Both buttons depend on there being an operator, not on the phone; with a name and no phone
    // they stay enabled and the controller receives the call.
    llamar->setEnabled(!operador.isEmpty());
    whatsapp->setEnabled(!operador.isEmpty());
    connect(llamar, &QPushButton::clicked, this, [pc, u] {
        if (pc) lanzar(pc->llamarOperadorUnidad(u), kOrigenDetalleFlota);
    });
    connect(whatsapp, &QPushButton::clicked, this, [pc, u] {
        if (pc) lanzar(pc->whatsappOperadorUnidad(u), kOrigenDetalleFlota);
    });
    filaOperador->addWidget(llamar);
    filaOperador->addWidget(whatsapp);
    filaOperador->addStretch(1);
    colOperador->addLayout(filaOperador);
    c->addWidget(tarjetaOperador);

    // Fallos del día.
    c->addWidget(textoDetalleFlota(QStringLiteral("Fallos del día"), "tituloPequeno"));
    if (fallos.isEmpty())
        c->addWidget(textoDetalleFlota(QStringLiteral("Sin fallos reportados hoy."), "cuerpoMediano"));
    for (int i = 0; i < fallos.size(); ++i) {
        const Json& f = fallos.at(i);
        // Upper case makes "alta" and "ALTA" the same, and a failure without severity is treated
        // as "MEDIA".
        const QString severidad = textoClaveFlota(f, "severidad", QStringLiteral("MEDIA")).toUpper();
        const bool alta = severidad == u"ALTA";
        // The card may be clicked long after this method has ended, so it takes copies of the
        // failure and the unit instead of references to these locals.
        auto* t = new TarjetaTocableFlota([yo, f, u] {
            if (yo) lanzar(yo->verDetalleFallo(f, u), kOrigenDetalleFlota);
        });
        t->setObjectName(QStringLiteral("fallo%1").arg(i));
        t->setProperty("tarjeta", true);
        // The selector carries the object name because QLabel is itself a QFrame: a plain `QFrame`
        // rule would paint the background behind each text too. The number must be the one used in
        // `setObjectName`.
        if (alta)
            t->setStyleSheet(QStringLiteral("QFrame#fallo%1 { background: %2; } QLabel { color: %3; }")
                                 .arg(i)
                                 .arg(col.errorContainer.name(), col.onErrorContainer.name()));
        auto* filaF = new QHBoxLayout(t);
        filaF->setContentsMargins(12, 10, 12, 10);
        auto* marca = new QLabel;
        marca->setPixmap(
            iconoMaterial(QStringLiteral("report_problem"), alta ? col.error : QColor(0xE6, 0x51, 0x00), 22)
                .pixmap(22, 22));
        filaF->addWidget(marca, 0, Qt::AlignTop);
        auto* textosF = new QVBoxLayout;
        textosF->setSpacing(2);
        textosF->addWidget(
            textoDetalleFlota(textoClaveFlota(f, "titulo", QStringLiteral("Fallo")), "tituloPequeno"));
        auto* sub = textoDetalleFlota(severidad + QStringLiteral(" · ") + textoClaveFlota(f, "registradoEn") +
                                          QLatin1Char('\n') + textoClaveFlota(f, "descripcion"),
                                      "cuerpoMediano");
        // Leaves room for three lines: severity and date take the first, and the description gets
        // what remains. With a line spacing of 16 px the limit is 52 px. The full text is in the
        // dialog opened by `verDetalleFallo`.
        sub->setMaximumHeight(sub->fontMetrics().lineSpacing() * 3 + 4);
        textosF->addWidget(sub);
        filaF->addLayout(textosF, 1);
        auto* flecha = new QLabel;
        flecha->setPixmap(
            iconoMaterial(QStringLiteral("chevron_right"), col.onSurfaceVariant, 22).pixmap(22, 22));
        filaF->addWidget(flecha, 0, Qt::AlignVCenter);
        c->addWidget(t);
    }

    // Acciones de la unidad: bajan de renglón cuando no caben.
    auto* filaAcciones = new QWidget;
    auto* acciones = new FilaAjustable(filaAcciones, 8, Qt::AlignLeft);
    acciones->setContentsMargins(0, 4, 0, 4);
    auto* editar = botonDetalleFlota(QStringLiteral("Editar unidad"), QStringLiteral("editarUnidadDetalle"),
                                     "lleno", QStringLiteral("edit"));
    // Capturing `this` is enough here: the tab is also the context of the connection, so Qt drops
    // it when the tab is destroyed, and the slot does not wait for anything.
    connect(editar, &QPushButton::clicked, this, [this, u] {
        if (editar_) editar_(u);
    });
    auto* cambiarFoto = botonDetalleFlota(QStringLiteral("Cambiar foto"), QStringLiteral("cambiarFotoUnidad"),
                                          "contorno", QStringLiteral("photo_camera"));
    connect(cambiarFoto, &QPushButton::clicked, this, [yo] {
        if (yo) lanzar(yo->cambiarFoto(), kOrigenDetalleFlota);
    });
    auto* agregarNota = botonDetalleFlota(QStringLiteral("Agregar nota"), QStringLiteral("agregarNotaUnidad"),
                                          "contorno", QString());
    connect(agregarNota, &QPushButton::clicked, this, [yo, id] {
        if (yo) lanzar(yo->nota(id), kOrigenDetalleFlota);
    });
    auto* registrarBitacora =
        botonDetalleFlota(QStringLiteral("Registrar bitácora"), QStringLiteral("registrarBitacoraUnidad"),
                          "lleno", QStringLiteral("build"));
    connect(registrarBitacora, &QPushButton::clicked, this, [yo, id] {
        if (yo) lanzar(yo->servicio(id), kOrigenDetalleFlota);
    });
    // This order is the one seen on screen; it differs from the order in which the buttons were
    // created.
    for (QPushButton* b : {editar, cambiarFoto, registrarBitacora, agregarNota})
        acciones->addWidget(b);
    c->addWidget(filaAcciones);

    // Bitácora.
    c->addWidget(textoDetalleFlota(QStringLiteral("Historial / bitácora"), "tituloPequeno"));
    const QList<Json> servicios = mapasClaveFlota(u, "servicios");
    // The card list is made only when there is at least one service, so its height never comes
    // from an empty model.
    if (servicios.isEmpty())
        c->addWidget(textoDetalleFlota(QStringLiteral("Sin servicios registrados."), "cuerpoMediano"));
    else
        c->addWidget(new ListaServiciosFlota(
            servicios,
            [yo, id](const Json& s) {
                // Passing the service opens the form on it, while the "Registrar bitácora" button
                // calls the same method without one to start a new entry.
                if (yo) lanzar(yo->servicio(id, s), kOrigenDetalleFlota);
            },
            [yo, id](const Json& s) {
                if (yo) lanzar(verDocumentosServicio(yo->c_, id, s, yo), kOrigenDetalleFlota);
            }));

    // Notas.
    c->addWidget(textoDetalleFlota(QStringLiteral("Notas"), "tituloPequeno"));
    const QList<Json> notas = notasDe(u);
    if (notas.isEmpty()) c->addWidget(textoDetalleFlota(QStringLiteral("Sin notas."), "cuerpoMediano"));
    for (int i = 0; i < notas.size(); ++i) {
        auto* t = tarjetaDetalleFlota(QStringLiteral("nota%1").arg(i));
        auto* colN = new QVBoxLayout(t);
        colN->setContentsMargins(16, 10, 16, 10);
        colN->addWidget(textoDetalleFlota(textoClaveFlota(notas.at(i), "texto"), "cuerpoMediano"));
        c->addWidget(t);
    }
    c->addStretch(1);
    // Read before `setWidget`, which deletes the previous content along with its buttons and their
    // connections; afterwards the bar would describe the new page.
    const int desplazado = expediente_->verticalScrollBar() ? expediente_->verticalScrollBar()->value() : 0;
    expediente_->setWidget(contenido);
    expediente_->verticalScrollBar()->setValue(desplazado);
}

void DetalleTab::abrirFila_(int fila) {
    const QList<Json> unidades = c_.unidades.value();
    // The row comes from the view, but the unit is looked up in the controller's current list, so
    // the row is checked against that list's size first.
    if (fila < 0 || fila >= unidades.size()) return;
    const qint64 id = idOCeroFlota(unidades.at(fila), "idUnidad");
    // A unit without an id has nothing to open, so touching its card does nothing.
    if (id >= 1) lanzar(c_.abrirDetalle(id), kOrigenDetalleFlota);
}

bool DetalleTab::eventFilter(QObject* objeto, QEvent* evento) {
    if (lista_ && objeto == lista_->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(evento);
        const QModelIndex i = lista_->indexAt(m->position().toPoint());
        // The release is not consumed: the event goes on to the base filter, and the list still
        // does its own selection work. A click on the empty area below the cards gives an invalid
        // index and is ignored.
        if (m->button() == Qt::LeftButton && i.isValid()) abrirFila_(i.row());
    }
    const int fila = filaElegidaConEnter(lista_, objeto, evento);
    // A negative row means that the event was not a choice made with the keyboard. When it was,
    // returning true stops the list from handling that key as well.
    if (fila >= 0) {
        abrirFila_(fila);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// --- Diálogos ---

QCoro::Task<> DetalleTab::nota(qint64 idUnidad) {
    QWidget* ventana = ventanaParaOverlay(this);
    // Without a window to cover there is nowhere to show the dialog, so the note ends here without
    // a message.
    if (!ventana) co_return;
    auto* d = new DialogoTarjeta(ventana, 420);
    d->setObjectName(QStringLiteral("dialogoNotaUnidad"));
    d->columna()->addWidget(textoDetalleFlota(QStringLiteral("Nueva nota"), "tituloGrande"));
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("textoNotaUnidad");
    op.etiqueta = QStringLiteral("Texto");
    op.lineasMinimas = 3;
    op.lineasMaximas = 3;
    auto* campo = new AppTextfieldRedondeado(op);
    d->columna()->addWidget(campo);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* cancelar =
        botonDetalleFlota(QStringLiteral("Cancelar"), QStringLiteral("cancelarNota"), "texto", QString());
    auto* guardar =
        botonDetalleFlota(QStringLiteral("Guardar"), QStringLiteral("guardarNota"), "lleno", QString());
    // The slot copies the text here before closing, so the coroutine does not have to read the
    // field once the dialog is finished with. Sharing the pointer keeps the text alive on both
    // sides.
    auto texto = std::make_shared<QString>();
    QObject::connect(cancelar, &QPushButton::clicked, d, [d] { d->cerrarCon(false); });
    QObject::connect(guardar, &QPushButton::clicked, d, [d, campo, texto] {
        *texto = campo->texto().trimmed();
        d->cerrarCon(true);
    });
    botones->addWidget(cancelar);
    botones->addWidget(guardar);
    d->columna()->addLayout(botones);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of `any_cast` gives null instead of throwing when the result holds no bool.
    // A dialog closed without an answer therefore counts as cancelled, just like an explicit
    // false.
    const bool* si = std::any_cast<bool>(&r);
    if (!si || !*si) co_return;
    auto tarea = c_.agregarNotaUnidad(idUnidad, *texto);
    co_await std::move(tarea);
}

// The service comes by value because a coroutine keeps its parameters in its own frame; a
// reference to the card's data could be left dangling while the form is open.
QCoro::Task<> DetalleTab::servicio(qint64 idUnidad, std::optional<Json> servicioExistente) {
    ValoresBitacora valores =
        ValoresBitacora::desde(servicioExistente, c_.unidadSeleccionada.value(), ahora().date());
    // Si el servidor no guarda el servicio, el formulario vuelve con todo lo capturado y el
    // aviso, para reintentar.
    for (;;) {
        // The values are moved into the form, so `valores` must not be read again until the end of
        // the loop fills it with what was captured.
        auto formulario = abrirFormularioBitacora(std::move(valores), this, c_.picker);
        std::optional<ValoresBitacora> guardar = co_await std::move(formulario);
        // No values means that the form was closed without saving, which also ends the retries.
        if (!guardar) co_return;
        ServicioBitacora datos = servicioBitacoraDe(*guardar);
        // An id of 1 or more updates that service; anything else registers a new one. The id is
        // taken from the form's values, so a retry of a new entry is still a registration.
        auto envio = guardar->idServicio >= 1 ? c_.actualizarServicio(idUnidad, guardar->idServicio, std::move(datos))
                                              : c_.registrarServicio(idUnidad, std::move(datos));
        const std::optional<QString> fallo = co_await std::move(envio);
        // An empty result is success. Any text is the reason for the failure, and it goes back
        // into the form on the next turn.
        if (!fallo) co_return;
        valores = std::move(*guardar);
        valores.falloEnvio = *fallo;
    }
}

// Takes both records by value: the coroutine stays suspended while the dialog is open, and a
// change in the controller may rebuild the page and delete the card that started it.
QCoro::Task<> DetalleTab::verDetalleFallo(Json fallo, Json unidad) {
    QWidget* ventana = ventanaParaOverlay(this);
    if (!ventana) co_return;
    auto* d = new DialogoTarjeta(ventana, 440);
    d->setObjectName(QStringLiteral("detalleFallo"));
    d->columna()->addWidget(textoDetalleFlota(QStringLiteral("Detalle del fallo"), "tituloGrande"));
    d->columna()->addWidget(textoDetalleFlota(textoClaveFlota(fallo, "titulo", QStringLiteral("Fallo")),
                                              "tituloMediano", QStringLiteral("tituloFallo")));
    d->columna()->addWidget(
        textoDetalleFlota(textoClaveFlota(fallo, "severidad", QStringLiteral("MEDIA")).toUpper() +
                              QStringLiteral(" · ") + textoClaveFlota(fallo, "registradoEn"),
                          "cuerpoMediano"));
    const QString descripcion = textoClaveFlota(fallo, "descripcion");
    d->columna()->addWidget(textoDetalleFlota(
        descripcion.trimmed().isEmpty() ? QStringLiteral("Sin descripción") : descripcion, "cuerpoMediano"));
    const QString operador = c_.nombreOperadorDeUnidad(unidad);
    d->columna()->addWidget(textoDetalleFlota(operador.isEmpty() ? QStringLiteral("Sin operador asignado")
                                                                 : QStringLiteral("Operador: ") + operador,
                                              "cuerpoMediano", QStringLiteral("operadorFallo")));
    auto* botones = new QHBoxLayout;
    auto* llamar = botonDetalleFlota(QStringLiteral("Llamar"), QStringLiteral("llamarDesdeFallo"), "contorno",
                                     QStringLiteral("call"));
    auto* whatsapp = botonDetalleFlota(QStringLiteral("WhatsApp"), QStringLiteral("whatsappDesdeFallo"),
                                       "lleno", QStringLiteral("chat"));
    // The dialog closes with a word as its result, and the coroutine below acts on it; the button
    // itself contacts no one.
    QObject::connect(llamar, &QPushButton::clicked, d, [d] { d->cerrarCon(QStringLiteral("llamar")); });
    QObject::connect(whatsapp, &QPushButton::clicked, d, [d] { d->cerrarCon(QStringLiteral("whatsapp")); });
    botones->addWidget(llamar, 1);
    botones->addWidget(whatsapp, 1);
    d->columna()->addLayout(botones);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // Null when the dialog was closed without pressing either button. Otherwise the text is one of
    // the two words above, so whatever is not "llamar" goes to WhatsApp, which also receives the
    // failure besides the unit.
    const QString* accion = std::any_cast<QString>(&r);
    if (!accion) co_return;
    // La hoja ya se cerró; el contacto corre por su cuenta.
    if (*accion == u"llamar")
        lanzar(c_.llamarOperadorUnidad(unidad), kOrigenDetalleFlota);
    else
        lanzar(c_.whatsappOperadorUnidad(unidad, fallo), kOrigenDetalleFlota);
}

// Three steps in a row: choose the image, read its bytes and upload them. Either of the first two
// may come back empty, and then the photo is left as it was.
QCoro::Task<> DetalleTab::cambiarFoto() {
    auto pedido = seleccionarImagenGaleria(1600, 85, c_.picker.get());
    const std::optional<ArchivoElegido> archivo = co_await std::move(pedido);
    if (!archivo) co_return;
    auto lectura = leerImagenElegida(archivo->ruta, tituloAvisoFlota());
    std::optional<ImagenElegida> imagen = co_await std::move(lectura);
    if (!imagen) co_return;
    // The bytes are moved to avoid copying a whole image; the name is a separate member, so it can
    // still be read in the same call.
    auto tarea2 = c_.subirFotoUnidadActual(std::move(imagen->bytes), imagen->nombre);
    co_await std::move(tarea2);
}

} // namespace nuvra
