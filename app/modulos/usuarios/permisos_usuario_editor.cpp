/*
 * Edits which companies a user belongs to and which permission codes the user has in one of them.
 * Loading brings the catalogue, the companies, the assigned ones and the codes of the company
 * being edited, in that order. User actions change seleccion_ or asignadas_ in memory and end in
 * redibujar_, which rebuilds the view from the current state; nothing is sent until guardar or
 * restablecerRol. The list model asks the editor for the ticks through callbacks, and the delegate
 * measures and paints rows with the same helpers.
 */
#include "modulos/usuarios/permisos_usuario_editor.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/usuarios/renglones_cortados.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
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
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace nuvra {

namespace {

const QString kOrigenPermisos = QStringLiteral("PermisosUsuarioEditor");
// Cobranza has its own module code, but its page and action sit under ventas, so the prefix and
// second-part rules used for other modules cannot link them. These three codes feed the special
// cases below.
const QString kCodigoCobranza = QStringLiteral("mod.cobranza");
const QString kPagCobranza = QStringLiteral("pag.ventas.cobranza");
const QString kAccCobrar = QStringLiteral("acc.ventas.cobrar");

// El texto del error tal cual, también de una petición.
QString textoDeFalloPermisos(const std::exception_ptr& e) {
    return textoDeFallo(e, QStringLiteral("Error desconocido"), TextoDeFallo::propio);
}

void avisarFalloPermisos(const std::exception_ptr& e) {
    avisarFallo(e, {.siNo = QStringLiteral("Error desconocido"), .texto = TextoDeFallo::propio});
}

// Una fila de la lista de códigos: un encabezado de sección, la tarjeta de un código o el
// aviso de que nada pasa el filtro.
struct FilaPermiso {
    // encabezadoModulos is the heading that also carries the select-all button. Only codigo rows
    // fill entrada; the other kinds carry their words in texto.
    enum Tipo { encabezado, encabezadoModulos, codigo, vacio };
    Tipo tipo = codigo;
    QString texto;
    Json entrada;
};

constexpr int kRolFilaTipo = Qt::UserRole + 1;
constexpr int kRolFilaMarcada = Qt::UserRole + 2;
constexpr int kAltoEncabezado = 40;
constexpr int kRelleno = 8;
constexpr int kCasilla = 22;
constexpr int kIcono = 20;
constexpr int kAyuda = 28;
constexpr int kBotonTodas = 150;

QFont fuentePermiso(const QFont& base, int px, bool negritas) {
    QFont f = base;
    f.setPixelSize(px);
    if (negritas) f.setWeight(QFont::DemiBold);
    return f;
}

// Los renglones de la tarjeta de un código a un ancho dado: el título y el código enteros
// (partidos si no caben) y la ayuda en dos renglones como máximo.
struct TextoTarjetaPermiso {
    QStringList titulo, codigo, ayuda;
    int alto = 0;
};

// Called by sizeHint to measure and by paint to draw. Both must pass the same font and width, or
// the text would wrap differently and spill out of the row.
TextoTarjetaPermiso textoTarjetaPermiso(const Json& entrada, const QFont& base, int ancho) {
    TextoTarjetaPermiso t;
    QString titulo = PermisosUsuarioEditor::etiquetaDe(entrada);
    QString linea = PermisosUsuarioEditor::codigoDe(entrada);
    if (PermisosUsuarioEditor::soloAdminDe(entrada)) {
        titulo += QStringLiteral(" (solo ADMIN)");
        linea += QStringLiteral(" — la API no lo abre para no-admin");
    }
    const QFont fT = fuentePermiso(base, 14, true);
    const QFont fS = fuentePermiso(base, 12, false);
    t.titulo = renglonesCortados(titulo, fT, ancho, 4);
    t.codigo = renglonesCortados(linea, fS, ancho, 4);
    t.ayuda = renglonesCortados(PermisosUsuarioEditor::descripcionDe(entrada), fS, ancho, 2);
    const int lT = QFontMetrics(fT).lineSpacing();
    const int lS = QFontMetrics(fS).lineSpacing();
    // With line heights of 20 and 16, one title line, one code line and two help lines give 20 + 3
    // * 16 + 2 = 70.
    t.alto = int(t.titulo.size()) * lT + int(t.codigo.size() + t.ayuda.size()) * lS + 2;
    return t;
}

// Row width minus the padding, the checkbox, the icon and the gaps, 8 + 22 + 10 + 20 + 12 + 8 =
// 80, and 32 more when there is a help icon. A 400 px row leaves 320, or 288 with help; a very
// narrow one never goes under 40.
int anchoTextoPermiso(const QRect& fila, bool conAyuda) {
    return std::max(40, fila.width() - (2 * kRelleno + kCasilla + 10 + kIcono + 12) -
                            (conAyuda ? kAyuda + 4 : 0));
}

// paint draws the help icon in this square and tocarFila_ tests clicks against it, so picture and
// click area cannot drift apart.
QRect zonaAyuda(const QRect& fila) {
    return {fila.right() - kRelleno - kAyuda, fila.top() + 6, kAyuda, kAyuda};
}

// Shared by paint and tocarFila_ in the same way. In a heading 40 px high it is a strip of 32 px
// at the right edge.
QRect zonaBotonTodas(const QRect& fila) {
    return {fila.right() - kBotonTodas, fila.top() + 4, kBotonTodas, fila.height() - 8};
}

} // namespace

// Holds the rows but not the ticks: those stay in the editor and are asked for through the
// callbacks, so there is a single copy of the selection to keep right.
class ModeloPermisosUsuario : public ModeloLista<FilaPermiso> {
public:
    using ModeloLista::ModeloLista;
    std::function<bool(const QString&)> marcado;
    std::function<bool()> todosMarcados;
    std::function<bool()> ocupado;

protected:
    QVariant dato(const FilaPermiso& f, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
            return f.tipo == FilaPermiso::codigo ? PermisosUsuarioEditor::etiquetaDe(f.entrada) : f.texto;
        case kRolFilaTipo:
            return int(f.tipo);
        case kRolFilaMarcada:
            return f.tipo == FilaPermiso::codigo && marcado &&
                   marcado(PermisosUsuarioEditor::codigoDe(f.entrada));
        default:
            return {};
        }
    }
};

namespace {

class DelegadoPermiso : public QStyledItemDelegate {
public:
    // Es de la vista: setItemDelegate no se queda con él.
    DelegadoPermiso(ModeloPermisosUsuario* modelo, QListView* vista)
        : QStyledItemDelegate(vista)
        , modelo_(modelo)
        , vista_(vista) {}

    // Works from the viewport width, because the height depends on how the text wraps, and keeps
    // at least 200 px. Rows other than codes have the fixed heading height.
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const std::optional<FilaPermiso> registro = registroDeFila<FilaPermiso>(i);
        const int ancho = std::max(200, vista_ ? vista_->viewport()->width() : op.rect.width());
        if (!registro || registro->tipo != FilaPermiso::codigo) return {ancho, kAltoEncabezado};
        const FilaPermiso& f = *registro;
        const bool conAyuda = !PermisosUsuarioEditor::descripcionDe(f.entrada).isEmpty();
        const auto t =
            textoTarjetaPermiso(f.entrada, op.font, anchoTextoPermiso(QRect(0, 0, ancho, 10), conAyuda));
        // The minimum of 40 leaves room for the help square, which starts 6 px down and is 28
        // high. A text of 70 gives 70 + 16 + 4 = 90.
        return {ancho, std::max(kAyuda + 12, t.alto + 2 * kRelleno + 4)};
    }

    // Handles three kinds of row: the notice, the headings and the code cards. Each exit after
    // save() needs its own restore(), or font, pen and hints would leak into the next row.
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& col = AppTheme::actual().colores;
        const std::optional<FilaPermiso> registro = registroDeFila<FilaPermiso>(i);
        if (!registro) return;
        const FilaPermiso& f = *registro;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = op.rect;
        if (f.tipo == FilaPermiso::vacio) {
            p->setFont(fuentePermiso(op.font, 13, false));
            p->setPen(col.onSurfaceVariant);
            p->drawText(r.adjusted(kRelleno, 0, -kRelleno, 0),
                        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, f.texto);
            p->restore();
            return;
        }
        if (f.tipo != FilaPermiso::codigo) {
            p->setFont(fuentePermiso(op.font, 15, true));
            p->setPen(col.onSurface);
            p->drawText(r.adjusted(kRelleno, 0, -kBotonTodas, 0), Qt::AlignBottom | Qt::AlignLeft, f.texto);
            if (f.tipo == FilaPermiso::encabezadoModulos) {
                // The same test decides in seleccionarTodosModulos whether to add or remove, so
                // the wording matches what the click does.
                const bool todas = modelo_->todosMarcados && modelo_->todosMarcados();
                const bool apagado = modelo_->ocupado && modelo_->ocupado();
                p->setFont(fuentePermiso(op.font, 14, true));
                QColor c = col.primary;
                if (apagado) c.setAlphaF(0.38);
                p->setPen(c);
                p->drawText(zonaBotonTodas(r).adjusted(0, 0, -kRelleno, 0), Qt::AlignRight | Qt::AlignBottom,
                            todas ? QStringLiteral("Quitar todas") : QStringLiteral("Seleccionar todas"));
            }
            p->restore();
            return;
        }
        // The list has no selection, so this tint is what marks the row that the keyboard will act
        // on.
        if (op.state.testFlag(QStyle::State_HasFocus)) {
            QColor fondo = col.primary;
            fondo.setAlphaF(0.08);
            p->fillRect(r, fondo);
        }
        const bool marcado = i.data(kRolFilaMarcada).toBool();
        const QString codigo = PermisosUsuarioEditor::codigoDe(f.entrada);
        const QString ayuda = PermisosUsuarioEditor::descripcionDe(f.entrada);
        const int y = r.top() + kRelleno;
        iconoMaterial(marcado ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                      marcado ? col.primary : col.onSurfaceVariant, kCasilla)
            .paint(p, QRect(r.left() + kRelleno, y + 2, kCasilla, kCasilla));
        iconoMaterial(PermisosUsuarioEditor::iconoDeDominio(PermisosUsuarioEditor::dominioDeCodigo(codigo)),
                      col.primary, kIcono)
            .paint(p, QRect(r.left() + kRelleno + kCasilla + 10, y + 3, kIcono, kIcono));
        // 8 + 22 + 10 + 20 + 12 = 72 px from the left edge; anchoTextoPermiso takes these and the
        // right padding off the width.
        const int x = r.left() + kRelleno + kCasilla + 10 + kIcono + 12;
        const int ancho = anchoTextoPermiso(r, !ayuda.isEmpty());
        const auto t = textoTarjetaPermiso(f.entrada, op.font, ancho);
        const QFont fT = fuentePermiso(op.font, 14, true);
        const QFont fS = fuentePermiso(op.font, 12, false);
        const int lT = QFontMetrics(fT).lineSpacing();
        const int lS = QFontMetrics(fS).lineSpacing();
        int yy = y;
        p->setFont(fT);
        p->setPen(col.onSurface);
        for (const QString& l : t.titulo) {
            p->drawText(QRect(x, yy, ancho, lT), Qt::AlignLeft | Qt::AlignVCenter, l);
            yy += lT;
        }
        p->setFont(fS);
        p->setPen(col.onSurfaceVariant);
        for (const QString& l : t.codigo + t.ayuda) {
            p->drawText(QRect(x, yy, ancho, lS), Qt::AlignLeft | Qt::AlignVCenter, l);
            yy += lS;
        }
        if (!ayuda.isEmpty()) {
            iconoMaterial(QStringLiteral("help_outline"), col.onSurfaceVariant, 18)
                .paint(p, zonaAyuda(r).adjusted(5, 5, -5, -5));
        }
        p->restore();
    }

private:
    ModeloPermisosUsuario* modelo_;
    QListView* vista_;
};

QLabel* textoPermisos(const QString& t, RolTexto rol, const QString& nombre = {}) {
    auto* l = new QLabel(t);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    l->setProperty("estiloTexto", nombreRolTexto(rol));
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel* tituloPermisos(const QString& t) {
    auto* l = textoPermisos(t, RolTexto::tituloPequeno);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// --- Reglas del catálogo ---

QString PermisosUsuarioEditor::dominioDeCodigo(const QString& codigo) {
    // The domain is the second part: "acc.ventas.cobrar" gives "ventas", "mod.cobranza" gives
    // "cobranza", and a code without a dot gives an empty string.
    const QStringList partes = codigo.split(QLatin1Char('.'));
    return partes.size() >= 2 ? partes.at(1) : QString();
}

QString PermisosUsuarioEditor::iconoDeDominio(const QString& dominio) {
    static const QHash<QString, QString> iconos{
        {QStringLiteral("ventas"), QStringLiteral("shopping_cart")},
        {QStringLiteral("cobranza"), QStringLiteral("payments")},
        {QStringLiteral("articulos"), QStringLiteral("inventory_2")},
        {QStringLiteral("clientes"), QStringLiteral("groups")},
        {QStringLiteral("proveedores"), QStringLiteral("handshake")},
        {QStringLiteral("deudas"), QStringLiteral("account_balance_wallet")},
        {QStringLiteral("ahorros"), QStringLiteral("savings")},
        {QStringLiteral("etiquetas_cable"), QStringLiteral("cable")},
        {QStringLiteral("crm"), QStringLiteral("event_available")},
        {QStringLiteral("tareas"), QStringLiteral("checklist_rtl")},
        {QStringLiteral("monitoreo"), QStringLiteral("my_location")},
        {QStringLiteral("flota"), QStringLiteral("local_shipping")},
        {QStringLiteral("reportes"), QStringLiteral("bar_chart")},
        {QStringLiteral("empresa"), QStringLiteral("business")},
        {QStringLiteral("config"), QStringLiteral("settings")},
        {QStringLiteral("usuarios"), QStringLiteral("manage_accounts")},
        {QStringLiteral("licencias"), QStringLiteral("workspace_premium")},
        {QStringLiteral("dispositivos"), QStringLiteral("devices_other")},
        {QStringLiteral("whatsapp"), QStringLiteral("chat")},
        {QStringLiteral("correo"), QStringLiteral("email")},
    };
    // A domain outside the table still gets an icon, so a new module in the catalogue needs no
    // change here to be shown.
    return iconos.value(dominio, QStringLiteral("extension"));
}

// Accepts two shapes of answer: one flat list in "plano", or four lists by kind, joined in the
// order below. Items that are not objects are dropped and a missing list counts as empty.
QList<Json> PermisosUsuarioEditor::catalogoDesdeRespuesta(const Json& respuesta) {
    QList<Json> r;
    auto agregar = [&r](const Json* lista) {
        if (!lista || !lista->is_array()) return;
        for (const Json& e : *lista)
            if (e.is_object()) r.append(e);
    };
    const Json* plano = json::campo(respuesta, "plano");
    // An empty "plano" array still wins: the four lists are then not looked at.
    if (plano && plano->is_array()) {
        agregar(plano);
        return r;
    }
    for (const char* clave : {"modulos", "paginas", "acciones", "campos"})
        agregar(json::campo(respuesta, clave));
    return r;
}

QString PermisosUsuarioEditor::codigoDe(const Json& entrada) {
    const Json* v = json::campo(entrada, "codigo");
    return v ? json::textoDe(*v) : QString();
}

QString PermisosUsuarioEditor::etiquetaDe(const Json& entrada) {
    const Json* v = json::campo(entrada, "etiqueta");
    // Missing or null falls back to the code; a label that is present but empty is kept as it is.
    if (!v || v->is_null()) return codigoDe(entrada);
    return json::textoDe(*v);
}

QString PermisosUsuarioEditor::descripcionDe(const Json& entrada) {
    const Json* v = json::campo(entrada, "descripcion");
    // Trimmed, so a description made of spaces counts as none and the row gets no help icon.
    return v ? json::textoDe(*v).trimmed() : QString();
}

bool PermisosUsuarioEditor::soloAdminDe(const Json& entrada) {
    const Json* v = json::campo(entrada, "soloAdmin");
    // Just a JSON boolean true counts; the text "true" or the number 1 do not.
    return v && v->is_boolean() && v->get<bool>();
}

bool PermisosUsuarioEditor::esPermisoCobranza(const QString& codigo) {
    return codigo == kPagCobranza || codigo == kAccCobrar;
}

QList<OpcionFiltroPermisos> PermisosUsuarioEditor::opcionesFiltroMenu(const QList<Json>& catalogo) {
    QList<OpcionFiltroPermisos> r;
    for (const Json& e : catalogo) {
        // Menus come from module entries alone; those whose code has no second part have no domain
        // to filter by and are left out.
        if (json::leerTexto(e, "tipo") != u"modulo") continue;
        const QString codigo = codigoDe(e);
        const QString dominio = dominioDeCodigo(codigo);
        if (dominio.isEmpty()) continue;
        const Json* et = json::campo(e, "etiqueta");
        const QString etiqueta = et && !et->is_null() ? json::textoDe(*et) : dominio;
        r.append({dominio, etiqueta, iconoDeDominio(dominio)});
    }
    std::stable_sort(r.begin(), r.end(), [](const OpcionFiltroPermisos& a, const OpcionFiltroPermisos& b) {
        return a.etiqueta.toLower() < b.etiqueta.toLower();
    });
    // Added after the sort so that it stays first. Its empty domain makes pasaFiltroDominio let
    // everything through.
    r.prepend({QString(), QStringLiteral("Mostrar todas"), QStringLiteral("apps")});
    return r;
}

// "cobranza" is a special filter: it lets through mod.cobranza, pag.ventas.cobranza and
// acc.ventas.cobrar. The last two also pass the "ventas" filter, because their second part is
// ventas.
bool PermisosUsuarioEditor::pasaFiltroDominio(const QString& codigo, const QString& filtro) {
    const QString f = filtro.trimmed();
    if (f.isEmpty()) return true;
    if (f == u"cobranza") return codigo == kCodigoCobranza || esPermisoCobranza(codigo);
    return dominioDeCodigo(codigo) == f;
}

// Codes that do not follow their module. Ticking mod.clientes, for example, leaves
// acc.clientes.eliminar as it was, and so does unticking it; each has to be set on its own row.
const QStringList& PermisosUsuarioEditor::codigosExcluidosDeModulo() {
    static const QStringList l{
        QStringLiteral("acc.ventas.ver_todas"),
        QStringLiteral("acc.articulos.eliminar"),
        QStringLiteral("acc.clientes.eliminar"),
        QStringLiteral("acc.usuarios.admin"),
        QStringLiteral("acc.crm.cita_proveedor"),
        QStringLiteral("acc.monitoreo.config"),
        QStringLiteral("acc.tareas.cancelar"),
        QStringLiteral("acc.flota.asignar"),
        QStringLiteral("acc.flota.limpiar_gps"),
        QStringLiteral("acc.flota.ver_trayecto"),
        QStringLiteral("acc.reportes.ventas"),
        QStringLiteral("acc.reportes.utilidad"),
        QStringLiteral("acc.reportes.cxc"),
        QStringLiteral("acc.reportes.deuda_proveedores"),
        QStringLiteral("acc.reportes.inventario"),
        QStringLiteral("acc.reportes.saldos"),
        QStringLiteral("acc.reportes.historial_cortes"),
        QStringLiteral("acc.reportes.mas_vendidos"),
        QStringLiteral("acc.almacen.alerta_stock"),
    };
    return l;
}

// Finds the pages and actions that are ticked along with a module. With pag.ventas.lista,
// acc.ventas.cobrar and acc.ventas.ver_todas in the catalogue, mod.ventas yields just the first:
// the second belongs to cobranza and the third is excluded. Sensitive fields are never included,
// and a code that is not a module yields an empty list.
QStringList PermisosUsuarioEditor::codigosHijosDeModulo(const QString& codigo, const QList<Json>& catalogo) {
    if (!codigo.startsWith(u"mod.")) return {};
    // Fixed answer, given without looking at the catalogue, since the pag.cobranza. and
    // acc.cobranza. prefixes would not match these codes.
    if (codigo == kCodigoCobranza) return {kPagCobranza, kAccCobrar};
    const QString d = codigo.mid(4);
    if (d.isEmpty()) return {};
    // The final dot keeps one module from claiming another whose name starts the same:
    // "pag.flota." does not match "pag.flotas.x".
    const QString pag = QStringLiteral("pag.") + d + QLatin1Char('.');
    const QString acc = QStringLiteral("acc.") + d + QLatin1Char('.');
    QStringList r;
    for (const Json& e : catalogo) {
        const QString c = codigoDe(e);
        if (c.startsWith(u"campo.")) continue;
        if (codigosExcluidosDeModulo().contains(c)) continue;
        if (d == u"ventas" && esPermisoCobranza(c)) continue;
        if (c.startsWith(pag) || c.startsWith(acc)) r.append(c);
    }
    return r;
}

// --- Estado y acciones ---

PermisosUsuarioEditor::PermisosUsuarioEditor(qint64 idUsuario, QString nombre,
                                             std::function<void()> alGuardado, QWidget* parent,
                                             std::optional<Datos> datos)
    : QWidget(parent)
    , idUsuario_(idUsuario)
    , nombre_(std::move(nombre))
    , alGuardado_(std::move(alGuardado)) {
    setObjectName(QStringLiteral("permisosUsuarioEditor"));
    construir_();
    // With data given, the editor starts loaded and asks the services for nothing; the first
    // assigned company is the one edited.
    if (datos) {
        catalogo_ = std::move(datos->catalogo);
        empresas_ = std::move(datos->empresas);
        asignadas_ = std::move(datos->asignadas);
        if (!asignadas_.isEmpty()) empresaEdicion_ = asignadas_.first();
        seleccion_ = std::move(datos->seleccion);
        cargando_ = false;
        cargado_ = true;
        redibujar_();
        return;
    }
    redibujar_();
    lanzar(cargar_(), kOrigenPermisos);
}

QList<Json> PermisosUsuarioEditor::visibles(const QString& tipo) const {
    QList<Json> r;
    for (const Json& e : catalogo_)
        if (json::leerTexto(e, "tipo") == tipo && pasaFiltroDominio(codigoDe(e), filtro_)) r.append(e);
    return r;
}

// Ticking a module carries its children with it, and unticking removes them: mod.cobranza moves
// three codes at once. It does not work upwards, so a child ticked or unticked alone leaves its
// module as it was. Children count even when the filter hides them, and a code already selected is
// not added twice.
void PermisosUsuarioEditor::marcarCodigo(const QString& codigo, bool marcado) {
    QStringList afectados{codigo};
    if (codigo.startsWith(u"mod.")) afectados << codigosHijosDeModulo(codigo, catalogo_);
    for (const QString& c : std::as_const(afectados)) {
        if (marcado) {
            if (!seleccion_.contains(c)) seleccion_.append(c);
        } else {
            seleccion_.removeAll(c);
        }
    }
    redibujar_();
}

// Looks at the modules that pass the filter, not the whole catalogue. With none in view it answers
// false, so an empty list never counts as fully ticked.
bool PermisosUsuarioEditor::todosModulosMarcados() const {
    const QList<Json> modulos = visibles(QStringLiteral("modulo"));
    if (modulos.isEmpty()) return false;
    for (const Json& m : modulos) {
        const QString c = codigoDe(m);
        if (c.isEmpty() || !seleccion_.contains(c)) return false;
    }
    return true;
}

void PermisosUsuarioEditor::seleccionarTodosModulos() {
    // Decided once before the loop: marcarCodigo changes the selection, so asking again after the
    // first module was removed would turn the rest into additions.
    const bool quitar = todosModulosMarcados();
    for (const Json& m : visibles(QStringLiteral("modulo"))) {
        const QString c = codigoDe(m);
        if (c.isEmpty()) continue;
        marcarCodigo(c, !quitar);
    }
    redibujar_();
}

void PermisosUsuarioEditor::marcarEmpresa(qint64 idEmpresa, bool marcada) {
    if (idEmpresa <= 0) return;
    if (marcada) {
        if (!asignadas_.contains(idEmpresa)) asignadas_.append(idEmpresa);
        if (!empresaEdicion_) empresaEdicion_ = idEmpresa;
        redibujar_();
        return;
    }
    if (asignadas_.size() <= 1) {
        AppSnackbar::banner(QStringLiteral("Aviso"), QStringLiteral("Debe quedar al menos una empresa"));
        redibujar_();
        return;
    }
    asignadas_.removeAll(idEmpresa);
    // Removing the company being edited moves on to the first one left, and its codes must be
    // loaded because seleccion_ still holds those of the removed one.
    if (empresaEdicion_ == idEmpresa) {
        empresaEdicion_ = asignadas_.isEmpty() ? std::nullopt : std::optional<qint64>(asignadas_.first());
        lanzar(recargarPermisosEmpresa_(), kOrigenPermisos);
    }
    redibujar_();
}

QCoro::Task<> PermisosUsuarioEditor::recargarPermisosEmpresa_() {
    const auto cargados = co_await intentar(cargarPermisosEmpresa_());
    if (cargados) co_return;
    error_ = textoDeFalloPermisos(cargados.fallo());
    redibujar_();
}

QCoro::Task<> PermisosUsuarioEditor::cambiarEmpresaEdicion(std::optional<qint64> idEmpresa) {
    if (!idEmpresa || idEmpresa == empresaEdicion_) co_return;
    empresaEdicion_ = idEmpresa;
    // Shows the spinner and turns the save button off, so the old company's codes cannot be saved
    // with that button under the new one.
    cargando_ = true;
    redibujar_();
    const auto cargados = co_await intentar(cargarPermisosEmpresa_());
    if (!cargados) error_ = textoDeFalloPermisos(cargados.fallo());
    cargando_ = false;
    redibujar_();
}

// Affects what is listed, not what is ticked: codes hidden by the filter stay in seleccion_ and
// are saved.
void PermisosUsuarioEditor::ponerFiltro(const QString& dominio) {
    filtro_ = dominio;
    redibujar_();
}

QCoro::Task<> PermisosUsuarioEditor::cargarPermisosEmpresa_() {
    const std::optional<qint64> empresa = empresaEdicion_;
    if (!empresa || *empresa <= 0) {
        seleccion_.clear();
        redibujar_();
        co_return;
    }
    auto tarea = buscar<CapacidadesService>().obtenerPermisosUsuario(idUsuario_, *empresa);
    QStringList codigos = co_await std::move(tarea);
    // Una respuesta de una empresa que ya no es la editada no pisa los códigos de la actual.
    if (empresaEdicion_ != empresa) co_return;
    // Repeated codes are dropped keeping the order: a, b, a becomes a, b.
    QStringList unicos;
    for (const QString& c : std::as_const(codigos))
        if (!unicos.contains(c)) unicos.append(c);
    seleccion_ = std::move(unicos);
    redibujar_();
}

QCoro::Task<> PermisosUsuarioEditor::cargar_() {
    cargando_ = true;
    error_.clear();
    const auto cargado = co_await intentar(cargarTodo_());
    if (!cargado) error_ = textoDeFalloPermisos(cargado.fallo());
    cargando_ = false;
    // Set after a failed load too: it means the attempt ended, not that data arrived.
    cargado_ = true;
    redibujar_();
}

// Steps run one after another, and the last depends on the earlier ones: the codes can be asked
// for only once empresaEdicion_ is known. Failures are not caught here but pass to cargar_.
QCoro::Task<> PermisosUsuarioEditor::cargarTodo_() {
    auto tCatalogo = buscar<CapacidadesService>().obtenerCatalogo();
    const Json respuesta = co_await std::move(tCatalogo);
    catalogo_ = catalogoDesdeRespuesta(respuesta);
    auto tEmpresas = buscar<ApiEmpresaService>().listarEmpresas();
    QList<Empresa> empresas = co_await std::move(tEmpresas);
    empresas_ = std::move(empresas);
    auto tAsignadas = buscar<CapacidadesService>().obtenerEmpresasUsuario(idUsuario_);
    const QList<Json> asignadas = co_await std::move(tAsignadas);
    QList<qint64> ids;
    for (const Json& e : asignadas) {
        const Json* v = json::campo(e, "idEmpresa");
        bool ok = false;
        // The id is read through its text form. "12" gives 12; missing, unreadable, zero, negative
        // and repeated ids are skipped.
        const qint64 id = v ? json::textoDe(*v).trimmed().toLongLong(&ok) : 0;
        if (ok && id > 0 && !ids.contains(id)) ids.append(id);
    }
    asignadas_ = std::move(ids);
    // A user with no companies gets the first one listed as a proposal, if it has an id. It lives
    // in memory until guardar sends it.
    if (asignadas_.isEmpty() && !empresas_.isEmpty() && empresas_.first().idEmpresa.value_or(0) > 0)
        asignadas_.append(*empresas_.first().idEmpresa);
    empresaEdicion_ = asignadas_.isEmpty() ? std::nullopt : std::optional<qint64>(asignadas_.first());
    co_await cargarPermisosEmpresa_();
}

QCoro::Task<> PermisosUsuarioEditor::guardar() {
    if (guardando_) co_return;
    if (asignadas_.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("Asigna al menos una empresa"));
        co_return;
    }
    if (!empresaEdicion_ || !asignadas_.contains(*empresaEdicion_)) {
        AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("Selecciona la empresa a editar"));
        co_return;
    }
    // Shared with restablecerRol: while either is waiting, calls to both return at once.
    guardando_ = true;
    redibujar_();
    const qint64 empresa = *empresaEdicion_;
    auto vuelta = co_await intentar(guardarTodo_(empresa));
    if (vuelta) {
        // Replaces the ticks with the list the service answered with, so the screen shows that
        // rather than what was sent.
        seleccion_ = std::move(vuelta).valor();
        // The state is put back before alGuardado_, which may close the page that holds this
        // editor.
        guardando_ = false;
        redibujar_();
        AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Empresas y permisos actualizados"));
        if (alGuardado_) alGuardado_();
        co_return;
    }
    avisarFalloPermisos(vuelta.fallo());
    guardando_ = false;
    redibujar_();
}

// Companies go first and codes second; a failure in the first call skips the second, and a failure
// in either one reaches guardar.
QCoro::Task<QStringList> PermisosUsuarioEditor::guardarTodo_(qint64 empresa) {
    // Sorts a copy: the order of asignadas_ matters, because its first element is the company
    // chosen when another is needed. 7, 3 is sent as 3, 7 while the member keeps 7, 3.
    QList<qint64> ids = asignadas_;
    std::sort(ids.begin(), ids.end());
    auto tEmpresas = buscar<CapacidadesService>().guardarEmpresasUsuario(idUsuario_, ids);
    co_await std::move(tEmpresas);
    QStringList codigos = seleccion_;
    std::sort(codigos.begin(), codigos.end());
    auto tPermisos = buscar<CapacidadesService>().guardarPermisosUsuario(idUsuario_, codigos, empresa);
    co_return co_await std::move(tPermisos);
}

QCoro::Task<> PermisosUsuarioEditor::restablecerRol() {
    if (guardando_) co_return;
    if (!empresaEdicion_) {
        AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("Selecciona empresa"));
        co_return;
    }
    guardando_ = true;
    redibujar_();
    // Goes straight to the service for the company being edited, without passing through guardar,
    // and the codes in the answer replace the current ticks, saved or not. The assigned companies
    // are not touched.
    auto pedido = buscar<CapacidadesService>().restablecerPermisosRol(idUsuario_, *empresaEdicion_);
    auto codigos = co_await intentar(pedido);
    if (codigos) {
        seleccion_ = std::move(codigos).valor();
        AppSnackbar::banner(QStringLiteral("OK"),
                            QStringLiteral("Permisos restablecidos según rol (esta empresa)"));
    } else {
        avisarFalloPermisos(codigos.fallo());
    }
    guardando_ = false;
    redibujar_();
}

void PermisosUsuarioEditor::mostrarAyudaPermiso(const Json& entrada) {
    QWidget* ventana = ventanaParaOverlay(this);
    if (!ventana) return;
    auto* d = new DialogoTarjeta(ventana, 420);
    d->setObjectName(QStringLiteral("dialogoAyudaPermiso"));
    QString titulo = etiquetaDe(entrada);
    if (soloAdminDe(entrada)) titulo += QStringLiteral(" (solo ADMIN)");
    d->columna()->addWidget(textoPermisos(titulo, RolTexto::titularPequeno, QStringLiteral("titulo")));
    d->columna()->addWidget(
        textoPermisos(codigoDe(entrada), RolTexto::cuerpoPequeno, QStringLiteral("codigo")));
    d->columna()->addWidget(
        textoPermisos(descripcionDe(entrada), RolTexto::cuerpoMediano, QStringLiteral("ayuda")));
    auto* entendido = new QPushButton(QStringLiteral("Entendido"));
    entendido->setObjectName(QStringLiteral("entendido"));
    entendido->setProperty("tipo", QStringLiteral("texto"));
    entendido->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(entendido);
    d->columna()->addLayout(pie);
    QPointer<DialogoTarjeta> dp = d;
    connect(entendido, &QPushButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon({});
    });
    // The dialog is passed as an argument and not captured: the lambda object is a temporary that
    // ends with this statement, while the arguments of a coroutine are copied into its frame and
    // last as long as the wait.
    lanzar([](DialogoTarjeta* d) -> QCoro::Task<> { co_await DialogoKit::abrirYEsperar(d); }(d),
           kOrigenPermisos);
}

QList<QWidget*> PermisosUsuarioEditor::accionesBarra() {
    // Creates the buttons once; later calls return the same two. Until the first call both
    // pointers are null, and redibujar_ checks for that.
    if (!restablecer_) {
        // Hijos del editor hasta que la barra los acomoda: si nunca se ponen, se van con él.
        restablecer_ = new QPushButton(QStringLiteral("Restablecer rol"), this);
        restablecer_->setObjectName(QStringLiteral("restablecerRol"));
        restablecer_->setProperty("tipo", QStringLiteral("texto"));
        restablecer_->setAutoDefault(false);
        connect(restablecer_, &QPushButton::clicked, this,
                [this] { lanzar(restablecerRol(), kOrigenPermisos); });
        guardarBtn_ = new QPushButton(QStringLiteral("Guardar"), this);
        guardarBtn_->setObjectName(QStringLiteral("guardarPermisos"));
        guardarBtn_->setProperty("tipo", QStringLiteral("lleno"));
        guardarBtn_->setAutoDefault(false);
        guardarBtn_->setIcon(iconoMaterial(QStringLiteral("save"), AppTheme::actual().colores.onPrimary, 18));
        connect(guardarBtn_, &QPushButton::clicked, this, [this] { lanzar(guardar(), kOrigenPermisos); });
        redibujar_();
    }
    return {restablecer_, guardarBtn_};
}

// Builds three pages in one stack, spinner, error and content, and redibujar_ picks which is in
// view. The controls are created empty here; their data also comes from redibujar_.
void PermisosUsuarioEditor::construir_() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    cuerpo_ = new QStackedWidget;
    cuerpo_->setObjectName(QStringLiteral("cuerpoPermisos"));
    girando_ = new QWidget;
    auto* colGira = new QVBoxLayout(girando_);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    cuerpo_->addWidget(girando_);
    textoError_ = textoPermisos(QString(), RolTexto::cuerpoMediano, QStringLiteral("errorPermisos"));
    textoError_->setAlignment(Qt::AlignCenter);
    textoError_->setContentsMargins(24, 24, 24, 24);
    cuerpo_->addWidget(textoError_);

    contenido_ = new QWidget;
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(16, 12, 16, 8);
    col->setSpacing(6);
    auto* arriba = new QWidget;
    auto* colArriba = new QVBoxLayout(arriba);
    colArriba->setContentsMargins(0, 0, 0, 0);
    colArriba->setSpacing(4);
    colArriba->addWidget(tituloPermisos(QStringLiteral("Empresas asignadas")));
    colArriba->addWidget(
        textoPermisos(QStringLiteral("Con una sola empresa el usuario no podrá cambiar de empresa."),
                      RolTexto::cuerpoPequeno));
    auto* empresas = new QWidget;
    empresas->setObjectName(QStringLiteral("empresasAsignadas"));
    colEmpresas_ = new QVBoxLayout(empresas);
    colEmpresas_->setContentsMargins(0, 0, 0, 0);
    colEmpresas_->setSpacing(0);
    colArriba->addWidget(empresas);
    colArriba->addSpacing(6);
    colArriba->addWidget(tituloPermisos(QStringLiteral("Editar permisos de")));
    empresaCmb_ = new QComboBox;
    empresaCmb_->setObjectName(QStringLiteral("empresaEdicion"));
    colArriba->addWidget(empresaCmb_);
    // activated fires on a user's choice and not when code sets the index. redibujar_ refills this
    // box each time, so with currentIndexChanged it would end up calling back in here.
    connect(empresaCmb_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = empresaCmb_->itemData(i);
        lanzar(cambiarEmpresaEdicion(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt),
               kOrigenPermisos);
    });
    colArriba->addSpacing(6);
    colArriba->addWidget(tituloPermisos(QStringLiteral("Filtrar por menú")));
    filtroCmb_ = new QComboBox;
    filtroCmb_->setObjectName(QStringLiteral("filtroMenu"));
    filtroCmb_->setToolTip(QStringLiteral("Menú"));
    colArriba->addWidget(filtroCmb_);
    connect(filtroCmb_, &QComboBox::activated, this,
            [this](int i) { ponerFiltro(filtroCmb_->itemData(i).toString()); });
    col->addWidget(arriba);

    modelo_ = new ModeloPermisosUsuario(this);
    modelo_->marcado = [this](const QString& c) { return seleccion_.contains(c); };
    modelo_->todosMarcados = [this] { return todosModulosMarcados(); };
    modelo_->ocupado = [this] { return guardando_; };
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaPermisos"));
    lista_->setModel(modelo_);
    lista_->setItemDelegate(new DelegadoPermiso(modelo_, lista_));
    // Lays the rows out again on a resize, since their height depends on the width.
    lista_->setResizeMode(QListView::Adjust);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setUniformItemSizes(false);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    // Mouse events arrive at the viewport and keys at the list itself, so both need the filter.
    lista_->viewport()->installEventFilter(this);
    lista_->installEventFilter(this);
    col->addWidget(lista_, 1);
    cuerpo_->addWidget(contenido_);
    raiz->addWidget(cuerpo_);
}

// Turns a left-button release, or Space, Enter or Return on the current row, into tocarFila_.
// Mouse events go on to the view so that it can still handle them, while those keys are consumed.
bool PermisosUsuarioEditor::eventFilter(QObject* objeto, QEvent* evento) {
    if (lista_ && objeto == lista_->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(evento);
        if (m->button() == Qt::LeftButton) tocarFila_(m->position().toPoint());
    }
    if (lista_ && objeto == lista_ && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Space || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QModelIndex i = lista_->currentIndex();
            // The centre of a code row lies left of the help square, so a key flips the tick
            // rather than opening the help.
            if (i.isValid()) tocarFila_(lista_->visualRect(i).center());
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void PermisosUsuarioEditor::tocarFila_(const QPoint& punto) {
    const QModelIndex i = lista_->indexAt(punto);
    if (!i.isValid()) return;
    // A copy, because marcarCodigo ends in redibujar_, which replaces the model's rows while this
    // one is still in use.
    const FilaPermiso f = modelo_->en(i.row());
    const QRect r = lista_->visualRect(i);
    if (f.tipo == FilaPermiso::encabezadoModulos) {
        if (!guardando_ && zonaBotonTodas(r).contains(punto)) seleccionarTodosModulos();
        return;
    }
    if (f.tipo != FilaPermiso::codigo) return;
    if (!descripcionDe(f.entrada).isEmpty() && zonaAyuda(r).contains(punto)) {
        mostrarAyudaPermiso(f.entrada);
        return;
    }
    const QString c = codigoDe(f.entrada);
    marcarCodigo(c, !seleccion_.contains(c));
}

void PermisosUsuarioEditor::redibujarEmpresas_() {
    while (QLayoutItem* it = colEmpresas_->takeAt(0)) {
        // deleteLater and not delete: this can run from the clicked signal of one of these very
        // boxes, which must outlive its own handler. The layout item is separate from the widget
        // and is freed at once.
        if (QWidget* w = it->widget()) w->deleteLater();
        delete it;
    }
    for (const Empresa& e : std::as_const(empresas_)) {
        const qint64 id = e.idEmpresa.value_or(0);
        auto* cb = new QCheckBox(e.nombreEmpresa);
        cb->setObjectName(QStringLiteral("empresa") + QString::number(id));
        cb->setChecked(asignadas_.contains(id));
        cb->setEnabled(id > 0);
        // clicked comes from the user and not from setChecked, so filling the boxes does not call
        // marcarEmpresa.
        connect(cb, &QCheckBox::clicked, this, [this, id](bool marcada) { marcarEmpresa(id, marcada); });
        colEmpresas_->addWidget(cb);
    }
}

// The one place where state becomes screen: methods that change a member call it afterwards, and
// it may run several times for one action. Loading wins over an error, and an error over the
// content. It sends nothing to the services, and ends by emitting cambio.
void PermisosUsuarioEditor::redibujar_() {
    if (!cuerpo_) return;
    if (cargando_)
        cuerpo_->setCurrentWidget(girando_);
    else if (!error_.isEmpty()) {
        textoError_->setText(error_);
        cuerpo_->setCurrentWidget(textoError_);
    } else
        cuerpo_->setCurrentWidget(contenido_);

    // Las casillas de las empresas se rehacen solo cuando cambia lo que muestran.
    QStringList firma;
    // One mark per company: 3 assigned and 5 not assigned give "3+" and "5-". The last list drawn
    // is kept as a property of the layout for the comparison.
    for (const Empresa& e : std::as_const(empresas_))
        firma << QString::number(e.idEmpresa.value_or(0)) +
                     QLatin1Char(asignadas_.contains(e.idEmpresa.value_or(0)) ? '+' : '-');
    if (colEmpresas_->property("firma").toStringList() != firma) {
        colEmpresas_->setProperty("firma", firma);
        redibujarEmpresas_();
    }

    empresaCmb_->clear();
    for (qint64 id : std::as_const(asignadas_)) {
        // An assigned id that is missing from the company list shows its number.
        QString nombre = QString::number(id);
        for (const Empresa& e : std::as_const(empresas_))
            if (e.idEmpresa.value_or(0) == id) nombre = e.nombreEmpresa;
        empresaCmb_->addItem(nombre, id);
    }
    empresaCmb_->setCurrentIndex(empresaEdicion_ ? empresaCmb_->findData(*empresaEdicion_) : -1);
    empresaCmb_->setEnabled(!guardando_);

    const QList<OpcionFiltroPermisos> opciones = opcionesFiltroMenu(catalogo_);
    // Comparing the count is enough while the catalogue is loaded once: it goes from "Mostrar
    // todas" alone to that plus one option per module, from 1 to 13 for twelve modules.
    if (filtroCmb_->count() != opciones.size()) {
        filtroCmb_->clear();
        const QColor c = AppTheme::actual().colores.onSurfaceVariant;
        for (const auto& o : opciones)
            filtroCmb_->addItem(iconoMaterial(o.icono, c, 18), o.etiqueta, o.dominio);
    }
    // A filter that matches no option gives -1, raised to 0, which is "Mostrar todas".
    filtroCmb_->setCurrentIndex(std::max(0, filtroCmb_->findData(filtro_)));
    filtroCmb_->setEnabled(!guardando_);

    QList<FilaPermiso> filas;
    const std::pair<const char*, const char*> secciones[] = {{"modulo", "Módulos"},
                                                             {"pagina", "Páginas"},
                                                             {"accion", "Acciones / botones"},
                                                             {"campo", "Campos sensibles"}};
    for (const auto& [tipo, titulo] : secciones) {
        const QList<Json> entradas = visibles(QString::fromLatin1(tipo));
        // A section with nothing to show loses its heading too.
        if (entradas.isEmpty()) continue;
        filas.append({qstrcmp(tipo, "modulo") == 0 ? FilaPermiso::encabezadoModulos : FilaPermiso::encabezado,
                      QString::fromUtf8(titulo), Json()});
        for (const Json& e : entradas)
            filas.append({FilaPermiso::codigo, QString(), e});
    }
    if (filas.isEmpty())
        filas.append({FilaPermiso::vacio, QStringLiteral("No hay permisos en este menú."), Json()});
    // Position and current row are noted before the rows are replaced and put back afterwards, so
    // ticking a code far down does not throw the user to the top. The row is restored by number,
    // and just if it still exists after a filter shortened the list.
    const int desplazamiento = lista_->verticalScrollBar() ? lista_->verticalScrollBar()->value() : 0;
    const int actual = lista_->currentIndex().row();
    modelo_->reemplazar(std::move(filas));
    if (actual >= 0 && actual < modelo_->rowCount()) lista_->setCurrentIndex(modelo_->index(actual, 0));
    lista_->verticalScrollBar()->setValue(desplazamiento);

    if (restablecer_) restablecer_->setEnabled(!guardando_);
    if (guardarBtn_) {
        guardarBtn_->setText(guardando_ ? QStringLiteral("Guardando…") : QStringLiteral("Guardar"));
        guardarBtn_->setEnabled(!guardando_ && !cargando_);
    }
    Q_EMIT cambio();
}

// Opens the editor in a full-screen page and finishes when the page is closed. The bar callback
// creates the editor and the content callback returns it, so the bar one has to run first;
// otherwise the content would be null. They share it through a QPointer, which does not own the
// editor.
QCoro::Task<> abrirEditorPermisosUsuario(qint64 idUsuario, QString nombre, QWidget* contexto) {
    auto editor = std::make_shared<QPointer<PermisosUsuarioEditor>>();
    auto acciones = [editor, idUsuario, nombre](PaginaModal& pagina) -> QList<QWidget*> {
        QPointer<PaginaModal> pp(&pagina);
        // Closes the page after a successful save; the QPointer covers a page that is already
        // gone.
        auto* e = new PermisosUsuarioEditor(idUsuario, nombre, [pp] {
            if (pp) pp->cerrarCon(true);
        });
        *editor = e;
        return e->accionesBarra();
    };
    auto contenido = [editor](PaginaModal&) -> QWidget* { return editor->data(); };
    AppModalPantallaCompleta::Opciones<bool> op;
    op.accionesBarra = std::move(acciones);
    op.context = contexto;
    auto pagina = AppModalPantallaCompleta::mostrar<bool>(
        std::move(contenido), QStringLiteral("Permisos · ") + nombre, std::move(op));
    co_await std::move(pagina);
}

} // namespace nuvra
