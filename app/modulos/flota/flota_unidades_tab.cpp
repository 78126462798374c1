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
const QColor kFondoTeal(0xE0, 0xF2, 0xF1);
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kFondoNaranja(0xFF, 0xF3, 0xE0);
const QColor kNaranja(0xFB, 0x8C, 0x00);

constexpr int kIconoGlobo = 14;
constexpr int kRellenoGloboH = 8;
constexpr int kRellenoGloboV = 3;
constexpr int kSeparacionGlobos = 6;
constexpr int kSeparacionRenglonesGlobos = 4;
constexpr int kSobreGlobos = 6;

constexpr int kRellenoTarjeta = 12;
constexpr int kEntreTarjetas = 10;
constexpr int kBotonEditar = 40;
constexpr int kTextoTrasFoto = 16;
constexpr int kEntreTituloYSub = 4;

QFont fuenteGlobo() {
    QFont f = AppTheme::actual().fuente(RolTexto::etiquetaPequena);
    f.setWeight(QFont::DemiBold);
    return f;
}

// El contenedor terciario es oscuro en los dos temas: encima va texto claro.
QColor textoSobre(const QColor& fondo, const QColor& oscuro) {
    return fondo.lightnessF() < 0.5 ? QColor(Qt::white) : oscuro;
}

struct Globo {
    QString icono;
    QString texto;
    QColor frente;
    QColor fondo;
};

QList<Globo> globosDe(const Json& resumen, const QString& prefijo) {
    const auto& col = AppTheme::actual().colores;
    return {{QStringLiteral("route"), BadgesRecorrido::textoKm(resumen, prefijo), col.onPrimaryContainer,
             col.primaryContainer},
            {QStringLiteral("local_gas_station"), BadgesRecorrido::textoLitros(resumen),
             textoSobre(col.tertiaryContainer, col.onSurface), col.tertiaryContainer}};
}

QSize tamanoGlobo(const Globo& g) {
    const QFontMetrics fm(fuenteGlobo());
    const int alto = std::max(kIconoGlobo, fm.height()) + 2 * kRellenoGloboV;
    return {2 * kRellenoGloboH + kIconoGlobo + 4 + fm.horizontalAdvance(g.texto) + 1, alto};
}

// Las posiciones de los globos en una fila que baja de renglón cuando no caben.
QList<QRect> acomodarGlobos(const QList<Globo>& globos, const QPoint& origen, int ancho) {
    QList<QRect> r;
    int x = 0;
    int y = 0;
    int altoRenglon = 0;
    for (const Globo& g : globos) {
        const QSize t = tamanoGlobo(g);
        if (x > 0 && x + t.width() > ancho) {
            x = 0;
            y += altoRenglon + kSeparacionRenglonesGlobos;
            altoRenglon = 0;
        }
        r.append(QRect(origen + QPoint(x, y), t));
        x += t.width() + kSeparacionGlobos;
        altoRenglon = std::max(altoRenglon, t.height());
    }
    return r;
}

double decimalDeTexto(const Json& resumen, const char* clave) {
    const Json* v = json::campo(resumen, clave);
    if (!v) return 0;
    bool ok = false;
    const double d = json::textoDe(*v).toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

// El valor como texto; falta o nulo da `porOmision`.
QString textoO(const Json& u, const char* clave, const QString& porOmision) {
    const Json* v = json::campo(u, clave);
    return v && !v->is_null() ? json::textoDe(*v) : porOmision;
}

struct FilaUnidad {
    Json unidad;
    std::optional<Json> resumen;
    bool operator==(const FilaUnidad&) const = default;
};

class ModeloUnidades : public ModeloLista<FilaUnidad> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const FilaUnidad& f, int rol) const override {
        if (rol == Qt::DisplayRole) return textoO(f.unidad, "nombre", QString());
        if (rol == Qt::AccessibleTextRole) return UnidadesTab::renglonesDe(f.unidad).join(QLatin1Char('\n'));
        return {};
    }
};

class DelegadoUnidad : public QStyledItemDelegate {
public:
    DelegadoUnidad(QListView* vista, const ModeloUnidades* modelo, MiniaturasRemotas* fotos,
                   std::function<bool()> puedeEditar)
        : QStyledItemDelegate(vista)
        , vista_(vista)
        , modelo_(modelo)
        , fotos_(fotos)
        , puedeEditar_(std::move(puedeEditar)) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& i) const override {
        const int ancho = std::max(240, vista_->viewport()->width());
        return {ancho, altoTarjeta(modelo_->en(i.row()), ancho) + kEntreTarjetas};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const FilaUnidad& f = modelo_->en(i.row());
        const auto& tema = AppTheme::actual();
        const auto& col = tema.colores;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect tarjeta = op.rect.adjusted(0, 0, 0, -kEntreTarjetas);
        pintarTarjetaDeLista(p, tarjeta, op.state.testFlag(QStyle::State_HasFocus));

        const bool alerta = UnidadesTab::alertaDe(f.unidad);
        const QString foto = textoO(f.unidad, "fotoUrl", QString()).trimmed();
        const QRect miniatura(tarjeta.left() + kRellenoTarjeta, tarjeta.top() + kRellenoTarjeta,
                              ThumbUnidad::kLado, ThumbUnidad::kLado);
        QImage imagen;
        if (!foto.isEmpty()) {
            const int px = qRound(ThumbUnidad::kLado * vista_->devicePixelRatioF());
            QPointer<QWidget> vp(vista_->viewport());
            fotos_->pedir(
                foto, QSize(px, px), QStringLiteral("Flota"), vista_->viewport(),
                [vp] {
                    if (vp) vp->update();
                },
                &imagen);
        }
        ThumbUnidad::pintar(p, miniatura, imagen, !foto.isEmpty(), alerta);

        const QRect texto = zonaTexto(tarjeta);
        int y = texto.top();
        const QFont fT = tema.fuente(RolTexto::tituloMediano);
        p->setFont(fT);
        p->setPen(col.onSurface);
        const QString titulo = textoO(f.unidad, "nombre", QString());
        const QRect rT = QFontMetrics(fT).boundingRect(QRect(texto.left(), y, texto.width(), 10000),
                                                       Qt::TextWordWrap, titulo);
        p->drawText(QRect(texto.left(), y, texto.width(), rT.height()), Qt::TextWordWrap, titulo);
        y += rT.height() + kEntreTituloYSub;
        const QFont fS = tema.fuente(RolTexto::cuerpoMediano);
        p->setFont(fS);
        const QFontMetrics fm(fS);
        const QStringList renglones = UnidadesTab::renglonesDe(f.unidad);
        for (int n = 0; n < renglones.size(); ++n) {
            const bool aviso = alerta && n == 3;
            p->setPen(aviso ? col.error : col.onSurfaceVariant);
            const QRect r = fm.boundingRect(QRect(texto.left(), y, texto.width(), 10000), Qt::TextWordWrap,
                                            renglones.at(n));
            p->drawText(QRect(texto.left(), y, texto.width(), r.height()), Qt::TextWordWrap, renglones.at(n));
            y += r.height();
        }
        if (f.resumen) {
            y += kSobreGlobos;
            BadgesRecorrido::pintar(p, QRect(texto.left(), y, texto.width(), 1000), *f.resumen,
                                    QStringLiteral("Hoy "));
        }
        if (puedeEditar_())
            iconoMaterial(QStringLiteral("edit"), col.onSurfaceVariant, 22)
                .paint(p, UnidadesTab::zonaEditar(op.rect).adjusted(9, 9, -9, -9));
        p->restore();
    }

    bool helpEvent(QHelpEvent* e, QAbstractItemView* vista, const QStyleOptionViewItem& op,
                   const QModelIndex& i) override {
        if (e->type() == QEvent::ToolTip && puedeEditar_() &&
            UnidadesTab::zonaEditar(op.rect).contains(e->pos())) {
            QToolTip::showText(e->globalPos(), QStringLiteral("Editar"), vista);
            return true;
        }
        return QStyledItemDelegate::helpEvent(e, vista, op, i);
    }

private:
    QRect zonaTexto(const QRect& tarjeta) const {
        const int x = tarjeta.left() + kRellenoTarjeta + ThumbUnidad::kLado + kTextoTrasFoto;
        const int derecha = tarjeta.right() - kRellenoTarjeta - (puedeEditar_() ? kBotonEditar : 0);
        return {x, tarjeta.top() + kRellenoTarjeta, std::max(40, derecha - x), tarjeta.height()};
    }

    int altoTarjeta(const FilaUnidad& f, int ancho) const {
        const QRect texto = zonaTexto(QRect(0, 0, ancho, 10000));
        const auto& tema = AppTheme::actual();
        const QFontMetrics fT(tema.fuente(RolTexto::tituloMediano));
        const QFontMetrics fS(tema.fuente(RolTexto::cuerpoMediano));
        int alto = fT.boundingRect(QRect(0, 0, texto.width(), 10000), Qt::TextWordWrap,
                                   textoO(f.unidad, "nombre", QString()))
                       .height() +
                   kEntreTituloYSub;
        for (const QString& r : UnidadesTab::renglonesDe(f.unidad))
            alto += fS.boundingRect(QRect(0, 0, texto.width(), 10000), Qt::TextWordWrap, r).height();
        if (f.resumen)
            alto += kSobreGlobos + BadgesRecorrido::alto(*f.resumen, QStringLiteral("Hoy "), texto.width());
        return std::max(alto, ThumbUnidad::kLado) + 2 * kRellenoTarjeta;
    }

    QListView* vista_;
    const ModeloUnidades* modelo_;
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
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setAccessibleName(textoKm(resumen_, prefijo_) + QStringLiteral(" · ") + textoLitros(resumen_));
    alCambiarTema(this, [this] {
        updateGeometry();
        update();
    });
}

double BadgesRecorrido::km(const Json& resumen) {
    return decimalDeTexto(resumen, "km");
}

double BadgesRecorrido::litros(const Json& resumen) {
    return decimalDeTexto(resumen, "litros");
}

QString BadgesRecorrido::fmt(double x) {
    return QString::number(x, 'f', x > 0 && x < 1 ? 2 : 1);
}

QString BadgesRecorrido::textoKm(const Json& resumen, const QString& prefijo) {
    return prefijo + fmt(km(resumen)) + QStringLiteral(" km");
}

QString BadgesRecorrido::textoLitros(const Json& resumen) {
    return QStringLiteral("≈ ") + fmt(litros(resumen)) + QStringLiteral(" L");
}

int BadgesRecorrido::alto(const Json& resumen, const QString& prefijo, int ancho) {
    const QList<QRect> r = acomodarGlobos(globosDe(resumen, prefijo), QPoint(0, 0), ancho);
    int abajo = 0;
    for (const QRect& g : r)
        abajo = std::max(abajo, g.bottom() + 1);
    return abajo;
}

void BadgesRecorrido::pintar(QPainter* p, const QRect& zona, const Json& resumen, const QString& prefijo) {
    const QList<Globo> globos = globosDe(resumen, prefijo);
    const QList<QRect> zonas = acomodarGlobos(globos, zona.topLeft(), zona.width());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QFont f = fuenteGlobo();
    for (int i = 0; i < globos.size(); ++i) {
        const Globo& g = globos.at(i);
        const QRect r = zonas.at(i);
        p->setPen(Qt::NoPen);
        p->setBrush(g.fondo);
        p->drawRoundedRect(r, 12, 12);
        const QRect icono(r.left() + kRellenoGloboH, r.center().y() - kIconoGlobo / 2 + 1, kIconoGlobo,
                          kIconoGlobo);
        iconoMaterial(g.icono, g.frente, kIconoGlobo).paint(p, icono);
        p->setFont(f);
        p->setPen(g.frente);
        p->drawText(QRect(icono.right() + 1 + 4, r.top(), r.right() - icono.right() - 4, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, g.texto);
    }
    p->restore();
}

int BadgesRecorrido::heightForWidth(int w) const {
    return alto(resumen_, prefijo_, w);
}

QSize BadgesRecorrido::sizeHint() const {
    int ancho = 0;
    for (const Globo& g : globosDe(resumen_, prefijo_))
        ancho += tamanoGlobo(g).width() + kSeparacionGlobos;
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
    if (!fotoUrl_.isEmpty()) lanzar(cargar_(), kOrigenUnidadesTab);
}

void ThumbUnidad::pintar(QPainter* p, const QRect& zona, const QImage& foto, bool conFoto, bool alerta) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(conFoto || !alerta ? kFondoTeal : kFondoNaranja);
    p->drawEllipse(zona);
    if (conFoto) {
        if (!foto.isNull()) {
            QPainterPath circulo;
            circulo.addEllipse(QRectF(zona));
            p->setClipPath(circulo);
            p->drawImage(zona, foto);
        }
    } else {
        const int lado = zona.width() * 11 / 20;
        iconoMaterial(QStringLiteral("directions_car"), alerta ? kNaranja : kTeal, lado)
            .paint(p, QRect(zona.center().x() - lado / 2 + 1, zona.center().y() - lado / 2 + 1, lado, lado));
    }
    p->restore();
}

void ThumbUnidad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintar(&p, rect(), foto_, !fotoUrl_.isEmpty(), alerta_);
}

QCoro::Task<> ThumbUnidad::cargar_() {
    QPointer<ThumbUnidad> yo(this);
    const QString url = fotoUrl_;
    const int px = qRound(kLado * devicePixelRatioF());
    try {
        auto tarea = descargarImagenRemota(url, QSize(px, px));
        QImage img = co_await std::move(tarea);
        if (!yo) co_return;
        foto_ = std::move(img);
        update();
    } catch (...) {
        // Sin foto queda el fondo.
        logErrorImagenFlota(url, std::current_exception());
    }
}

// --- Lista ---

UnidadesTab::UnidadesTab(FlotaController& c, EditarUnidadFlota editar, QWidget* parent)
    : QWidget(parent)
    , c_(c)
    , editar_(std::move(editar))
    , fotos_(std::make_unique<MiniaturasRemotas>(
          kOrigenUnidadesTab, [](std::exception_ptr e, const QString&, const QString& direccion) {
              logErrorImagenFlota(direccion, e);
          })) {
    setObjectName(QStringLiteral("unidadesTab"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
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

    auto* modelo = new ModeloUnidades(this);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaUnidades"));
    lista_->setModel(modelo);
    QPointer<FlotaController> pc(&c_);
    lista_->setItemDelegate(
        new DelegadoUnidad(lista_, modelo, fotos_.get(), [pc] { return pc && pc->puedeAdminUnidades(); }));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setResizeMode(QListView::Adjust);
    lista_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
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
    alCambiarTema(lista_, [this] {
        lista_->doItemsLayout();
        lista_->viewport()->update();
    });

    parteReactiva(this, [this, pc, modelo, girando, vacio] {
        if (!pc) return;
        const QList<Json> unidades = pc->unidades.value();
        const QMap<qint64, Json> resumen = pc->resumenHoy.value();
        const bool cargando = pc->cargando.value();
        QList<FilaUnidad> filas;
        filas.reserve(unidades.size());
        for (const Json& u : unidades) {
            FilaUnidad f{u, std::nullopt};
            const Json* id = json::campo(u, "idUnidad");
            if (const auto n = id ? FlotaController::idDe(*id) : std::nullopt; n && resumen.contains(*n))
                f.resumen = resumen.value(*n);
            filas.append(std::move(f));
        }
        if (filas != modelo->elementos()) modelo->reemplazar(std::move(filas));
        if (unidades.isEmpty())
            pila_->setCurrentWidget(cargando ? girando : static_cast<QWidget*>(vacio));
        else
            pila_->setCurrentWidget(lista_->parentWidget());
    });
}

UnidadesTab::~UnidadesTab() = default;

bool UnidadesTab::alertaDe(const Json& unidad) {
    const auto verdadero = [&](const char* clave) {
        const Json* v = json::campo(unidad, clave);
        return v && v->is_boolean() && v->get<bool>();
    };
    return verdadero("alertaAceite") || verdadero("alertaAfinacion");
}

QStringList UnidadesTab::renglonesDe(const Json& u) {
    QString primero = textoO(u, "marca", QString()) + QLatin1Char(' ') + textoO(u, "modelo", QString());
    const QString placas = textoO(u, "placas", QString());
    if (!placas.trimmed().isEmpty()) primero += QStringLiteral(" · ") + placas;
    const QString color = textoO(u, "color", QString());
    if (!color.trimmed().isEmpty()) primero += QStringLiteral(" · ") + color;
    QStringList r{
        primero,
        textoO(u, "tipoCarroceria", QStringLiteral("HATCH")) + QStringLiteral(" · ") +
            textoO(u, "condicion", QStringLiteral("BUENO")).replace(QLatin1Char('_'), QLatin1Char(' ')),
        QStringLiteral("Odómetro: ") + textoO(u, "odometroKm", QStringLiteral("0")) +
            QStringLiteral(" km · ") + textoO(u, "consumoLPor100", QStringLiteral("0")) +
            QStringLiteral(" L/100")};
    if (alertaDe(u)) r.append(QStringLiteral("⚠ Servicio próximo"));
    return r;
}

QRect UnidadesTab::zonaEditar(const QRect& fila) {
    const QRect tarjeta = fila.adjusted(0, 0, 0, -kEntreTarjetas);
    return {tarjeta.right() - kRellenoTarjeta - kBotonEditar + 6, tarjeta.top() + kRellenoTarjeta - 4,
            kBotonEditar, kBotonEditar};
}

void UnidadesTab::tocarFila(int fila) {
    const QList<Json> unidades = c_.unidades.value();
    if (fila < 0 || fila >= unidades.size()) return;
    const Json* id = json::campo(unidades.at(fila), "idUnidad");
    const auto n = id ? FlotaController::idDe(*id) : std::nullopt;
    // Quien solo asigna ve la lista pero no abre unidades.
    if (!n || !c_.puedeAdminUnidades()) return;
    lanzar(c_.abrirDetalle(*n), kOrigenUnidadesTab);
}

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
        if (m->button() == Qt::LeftButton && i.isValid()) {
            if (c_.puedeAdminUnidades() && zonaEditar(lista_->visualRect(i)).contains(punto))
                editarFila(i.row());
            else
                tocarFila(i.row());
        }
    }
    if (lista_ && objeto == lista_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F5) {
        lanzar(c_.cargarUnidades(), kOrigenUnidadesTab);
        return true;
    }
    const int fila = filaElegidaConEnter(lista_, objeto, evento);
    if (fila >= 0) {
        tocarFila(fila);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
