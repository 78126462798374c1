/*
 * Draws the list of stock counts as cards and turns clicks, Enter and the toolbar buttons into
 * calls on ConteosController, which holds the data. Data flows one way: the controller's
 * observable list is copied into ModeloConteos, whose roles feed DelegadoConteo for measuring and
 * painting. Actions go back through lanzar, tagged with this screen's origin. A row number is
 * resolved against the controller's list, so model and controller must keep the same order. A
 * stacked widget shows the spinner, the empty notice or the list, depending on the data and the
 * loading flag.
 */
#include "modulos/almacen/conteos/conteos_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/conteos/conteos_controller.h"
#include "modulos/almacen/models/reporte_tabular.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenConteosPantalla = QStringLiteral("Conteos");

// Custom roles start after Qt::UserRole so they cannot collide with Qt's own. The delegate reads
// the card through these roles and does not see ConteoResumen itself.
enum RolConteo { RolSubtituloConteo = Qt::UserRole + 1, RolAbiertoConteo, RolAvanceConteo, RolLineasConteo };

class ModeloConteos : public ModeloLista<ConteoResumen> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const ConteoResumen& c, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return tituloTarjetaConteo(c);
        case RolLineasConteo:
            return lineasTarjetaConteo(c);
        case RolAbiertoConteo:
            return c.abierto();
        case RolAvanceConteo:
            // Fraction counted: 3 of 12 lines gives 0.25. The casts avoid integer division, which
            // would give 0 until the count was complete, and a count without lines yields 0.0
            // instead of dividing by zero.
            return c.renglones > 0 ? double(c.contados) / double(c.renglones) : 0.0;
        default:
            return {};
        }
    }
};

// La tarjeta de un conteo: título con su chip, el renglón de fecha y quién, la barra de
// avance y los renglones de cuentas.
class DelegadoConteo : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kAire = 8, kMargen = 14, kBarra = 6;

    static QFont fuenteTitulo() {
        QFont f = AppTheme::actual().fuente(RolTexto::tituloMediano);
        f.setWeight(QFont::Bold);
        return f;
    }
    static QFont fuenteTexto() { return AppTheme::actual().fuente(RolTexto::cuerpoPequeno); }

    // Must add up to the same height that paint() walks through; change one and the other has to
    // follow. With a title 20 px high, text of 14 px and three lines, the content is 20 + 6 + 3 ×
    // 18 + 12 = 92, and the margins and the gap below bring the row to 128.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const int lineas = int(i.data(RolLineasConteo).toStringList().size());
        const int alto = QFontMetrics(fuenteTitulo()).height() + 6 + lineas * (QFontMetrics(fuenteTexto()).height() + 4) +
                         kBarra + 6;
        return {o.rect.width(), kMargen + alto + kMargen + kAire};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto& t = AppTheme::actual();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The bottom kAire pixels of the row stay unpainted; they are the gap between one card and
        // the next.
        const QRect tarjeta = o.rect.adjusted(0, 0, 0, -kAire);
        pintarTarjetaDeLista(p, tarjeta, o.state.testFlag(QStyle::State_HasFocus));
        const QRect dentro = tarjeta.adjusted(kMargen, kMargen, -kMargen, -kMargen);
        const bool abierto = i.data(RolAbiertoConteo).toBool();
        const QString chip = abierto ? QStringLiteral("Abierto") : QStringLiteral("Cerrado");
        const QFont fChip = t.fuente(RolTexto::etiquetaPequena);
        const QFontMetrics mChip(fChip);
        const QFontMetrics mTit(fuenteTitulo());
        // The chip is as wide as its text plus 16 px and sits flush right. QRect::right() is left
        // + width - 1, hence the + 1 that makes the chip end exactly on the last inner pixel.
        const QRect caja(dentro.right() - mChip.horizontalAdvance(chip) - 16 + 1, dentro.top(),
                         mChip.horizontalAdvance(chip) + 16, mTit.height());
        // Ámbar 100 y verde 100, con el texto oscuro que se lee sobre los dos.
        p->setPen(Qt::NoPen);
        p->setBrush(abierto ? QColor(0xFF, 0xEC, 0xB3) : QColor(0xC8, 0xE6, 0xC9));
        p->drawRoundedRect(caja, caja.height() / 2.0, caja.height() / 2.0);
        p->setFont(fChip);
        p->setPen(QColor(0x21, 0x21, 0x21));
        p->drawText(caja, Qt::AlignCenter, chip);
        p->setFont(fuenteTitulo());
        p->setPen(t.colores.onSurface);
        // The title gets what the chip leaves, less an 8 px gap, so a long title is elided before
        // it can run under the chip.
        const QRect titulo(dentro.left(), dentro.top(), caja.left() - 8 - dentro.left(), mTit.height());
        p->drawText(titulo, Qt::AlignLeft | Qt::AlignVCenter,
                    mTit.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, titulo.width()));
        const QStringList lineas = i.data(RolLineasConteo).toStringList();
        const QFontMetrics mTxt(fuenteTexto());
        int y = dentro.top() + mTit.height() + 6;
        p->setFont(fuenteTexto());
        // Captures y by reference: each call draws one elided line and moves y down past it, so
        // the order of the calls is the order on the card.
        const auto renglon = [&](const QString& texto) {
            p->setPen(t.colores.onSurfaceVariant);
            p->drawText(QRect(dentro.left(), y, dentro.width(), mTxt.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        mTxt.elidedText(texto, Qt::ElideRight, dentro.width()));
            y += mTxt.height() + 4;
        };
        // The first line goes above the bar and the rest below it. The check is needed because
        // first() requires a non-empty list; the loop further down starts at 1 and simply does not
        // run for zero or one line.
        if (!lineas.isEmpty()) renglon(lineas.first());
        const QRectF barra(dentro.left(), y + 1, dentro.width(), kBarra);
        p->setPen(Qt::NoPen);
        p->setBrush(t.colores.surfaceContainerHighest);
        p->drawRoundedRect(barra, kBarra / 2.0, kBarra / 2.0);
        // Clamped so that more counted than expected, say 13 of 12, fills the bar without spilling
        // past its track.
        const double avance = qBound(0.0, i.data(RolAvanceConteo).toDouble(), 1.0);
        if (avance > 0) {
            p->setBrush(t.colores.primary);
            p->drawRoundedRect(QRectF(barra.left(), barra.top(), barra.width() * avance, kBarra), kBarra / 2.0,
                               kBarra / 2.0);
        }
        y += kBarra + 6;
        p->setFont(fuenteTexto());
        for (int n = 1; n < lineas.size(); ++n)
            renglon(lineas.at(n));
        p->restore();
    }
};

} // namespace

ConteosPantalla::ConteosPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<ConteosController>()) {
    setObjectName(QStringLiteral("conteosPantalla"));
    // The lambdas capture this guarded pointer by value; it turns null if the controller is
    // destroyed, and the handlers check it before acting.
    QPointer<ConteosController> c = c_;
    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });
    auto* nuevo = new BotonIcono(QStringLiteral("add"), QStringLiteral("Nuevo conteo"), QStringLiteral("btnNuevoConteo"));
    connect(nuevo, &QToolButton::clicked, this, [this, c] {
        if (c) lanzar(c->nuevoConteo(this), kOrigenConteosPantalla);
    });
    // Disabled while a count is being created, so a second click cannot start another one.
    observar(nuevo, c->creando, [nuevo](bool creando) { nuevo->setEnabled(!creando); });
    auto* actualizar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"), QStringLiteral("btnActualizarConteos"));
    connect(actualizar, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->cargar(), kOrigenConteosPantalla);
    });

    auto* cuerpo = new QStackedWidget;
    cuerpo->setObjectName(QStringLiteral("cuerpoConteos"));
    auto* cargando = new QWidget;
    auto* cv = new QVBoxLayout(cargando);
    cv->addWidget(new IndicadorCircular(36, 4), 0, Qt::AlignCenter);
    cuerpo->addWidget(cargando);
    auto* vacio = piezas_almacen::etiqueta(QStringLiteral("Aún no hay conteos"), QStringLiteral("vacioConteos"),
                                           "cuerpoMediano");
    vacio->setAlignment(Qt::AlignCenter);
    cuerpo->addWidget(vacio);
    auto* modelo = new ModeloConteos(this);
    lista_ = piezas_almacen::listaTarjetas(QStringLiteral("listaConteos"), modelo, new DelegadoConteo());
    lista_->setResizeMode(QListView::Adjust);
    lista_->setMinimumHeight(360);
    lista_->viewport()->setCursor(Qt::PointingHandCursor);
    // Installed after lista_ is assigned, since eventFilter() passes lista_ on to the helper that
    // reads the key.
    lista_->installEventFilter(this);
    connect(lista_, &QListView::clicked, this, [c](const QModelIndex& i) {
        if (c && i.isValid()) lanzar(c->abrir(c->conteos.value().value(i.row()).idConteo), kOrigenConteosPantalla);
    });
    cuerpo->addWidget(lista_);
    // Refills the model before choosing the page. The spinner appears just when there is nothing
    // to show yet; a refresh with counts already loaded leaves the list in view.
    parteReactiva(cuerpo, [c, cuerpo, cargando, vacio, modelo, this] {
        const QList<ConteoResumen> lista = c->conteos.value();
        const bool ocupado = c->cargando.value();
        modelo->reemplazar(lista);
        if (lista.isEmpty())
            cuerpo->setCurrentWidget(ocupado ? cargando : static_cast<QWidget*>(vacio));
        else
            cuerpo->setCurrentWidget(lista_);
    });

    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Conteo físico");
    datos.tituloPanel = QStringLiteral("Contar y cuadrar el almacén");
    datos.descripcion = QStringLiteral(
        "Crea un conteo de todo o de un departamento, captura lo contado y al cerrar se ajustan las diferencias.");
    datos.botonInicial = volver;
    datos.acciones = {nuevo, actualizar};
    datos.entradas << cuerpo;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

// Keyboard counterpart of the click. A result of zero or more is the chosen row, row 0 included;
// the event is then consumed by returning true. Everything else follows the normal path.
bool ConteosPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    const int fila = filaElegidaConEnter(lista_, objeto, evento);
    if (fila >= 0 && c_) {
        lanzar(c_->abrir(c_->conteos.value().value(fila).idConteo), kOrigenConteosPantalla);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
