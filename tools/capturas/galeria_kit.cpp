// Galería del kit de interfaz: cada control con datos de muestra.

#include "core/theme/app_theme.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_barra_paginacion.h"
#include "core/ui/app_boton_mostrar_ocultos.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_counter_field.h"
#include "core/ui/app_ia_motor_badge.h"
#include "core/ui/app_info_card.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_text_field_expandible.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/articulo_lista_skeleton.h"
#include "core/ui/boton_icono.h"
#include "core/ui/campo_telefono_con_pais.h"
#include "core/ui/chip_dato_copiable.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/mayusculas_text_input_formatter.h"
#include "core/ui/saludo_segun_hora.h"
#include "core/ui/selector_hora_am_pm.h"
#include "core/ui/texto_copiable.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/texto_resaltado_busqueda.h"
#include "galeria.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;
using namespace std::chrono_literals;

namespace {

// Builds gallery pages that show interface controls with fixed sample data, and registers each
// page as a capture. Most control pages follow one path: the controls are grouped into cards by
// seccion and into rows by fila, then pagina arranges the cards under a heading inside a
// scrollable area. Floating pieces are drawn over FondoMuestra, a painted imitation of a list. The
// notices need two steps: galeriaAvisos leaves frames carrying their data as dynamic properties,
// and mostrarAvisos later finds those frames in the window and puts the floating views on them.
// The other captures are complete once their builder returns.
QLabel* etiquetaKit(const QString& texto, const char* estilo) {
    auto* l = new QLabel(texto);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    // Wrapping lets a long text grow downwards instead of forcing its card or page to be wider.
    l->setWordWrap(true);
    return l;
}

// Una tarjeta con título que agrupa ejemplos de una pieza.
QFrame* seccion(const QString& titulo, const QList<QWidget*>& piezas, int ancho = 380) {
    auto* t = new QFrame;
    t->setProperty("tarjeta", true);
    // The width is fixed so the wrapping layout in pagina can place cards side by side. With the
    // default 380 and side margins of 18, the pieces get 380 - 36 = 344 px, less any frame border.
    t->setFixedWidth(ancho);
    auto* c = new QVBoxLayout(t);
    c->setContentsMargins(18, 16, 18, 18);
    c->setSpacing(12);
    c->addWidget(etiquetaKit(titulo, "tituloMediano"));
    for (auto* p : piezas)
        c->addWidget(p);
    return t;
}

// Lays pieces out from left to right. The margins are zero so the row lines up with the other
// pieces of its card, which already has its own.
QWidget* fila(const QList<QWidget*>& piezas, int separacion = 8) {
    auto* w = new QWidget;
    auto* f = new QHBoxLayout(w);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(separacion);
    for (auto* p : piezas)
        f->addWidget(p);
    // The stretch takes the spare width, so the pieces stay together on the left instead of
    // spreading out.
    f->addStretch(1);
    return w;
}

// La página de la galería: encabezado y tarjetas que se acomodan según el ancho.
QWidget* pagina(const QString& titulo, const QString& descripcion, const QList<QWidget*>& secciones) {
    auto* p = new QWidget;
    auto* c = new QVBoxLayout(p);
    c->setContentsMargins(20, 20, 20, 24);
    c->setSpacing(6);
    c->addWidget(etiquetaKit(titulo, "titularPequeno"));
    c->addWidget(etiquetaKit(descripcion, "cuerpoMediano"));
    c->addSpacing(12);
    // The cards get a container of their own because a widget holds one layout: the page keeps its
    // vertical column and the container holds the wrapping one.
    auto* contenedor = new QWidget;
    auto* rejilla = new FilaAjustable(contenedor, 16, Qt::AlignLeft | Qt::AlignTop);
    for (auto* s : secciones)
        rejilla->addWidget(s);
    c->addWidget(contenedor);
    // Spare height goes here, which keeps the cards at the top when the window is taller than the
    // content.
    c->addStretch(1);
    return desplazableGaleria(p);
}

// Creates a field from the common options plus an optional adjustment. The adjustment runs last,
// just before construction, so it can add to or replace what the other arguments set.
AppTextfieldRedondeado* campo(const QString& nombre, const QString& etiquetaTexto, const QString& pista,
                              std::function<void(AppTextfieldRedondeado::Opciones&)> ajustar = {}) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    // With an empty text the label stays unset, which is different from an empty label. The search
    // field in galeriaCampos relies on this.
    if (!etiquetaTexto.isEmpty()) op.etiqueta = etiquetaTexto;
    op.pista = pista;
    // Calling an empty std::function throws, and the default argument is empty, hence the check.
    if (ajustar) ajustar(op);
    return new AppTextfieldRedondeado(op);
}

// Un trozo de pantalla de fondo para lo que flota encima (avisos, insignias, diálogos).
class FondoMuestra : public QWidget {
public:
    explicit FondoMuestra(int alto, QWidget* parent = nullptr)
        : QWidget(parent) {
        // A minimum and not a fixed height: the layout may stretch the background, and
        // mostrarAvisos changes this value once it knows the size of the notice.
        setMinimumHeight(alto);
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    // Paints up to six imitation list rows, each a card with two bars in place of text. The theme
    // is read on each paint, so the next repaint picks up a theme change.
    void paintEvent(QPaintEvent*) override {
        const auto& t = AppTheme::actual();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), t.fondoPagina);
        p.setPen(Qt::NoPen);
        QColor c = t.oscuro ? t.colores.surfaceContainerHigh : t.colores.surfaceContainerHigh;
        for (int i = 0; i < 6; ++i) {
            // Rows start every 56 px, 44 for the card and 12 for the gap: 20, 76, 132, 188, 244
            // and 300.
            const int y = 20 + i * 56;
            // Stops at the first row that does not fit. With a height of 100, the row at 20 is
            // drawn (60 fits) and the one at 76 is not (116 does not). A height of 150 gives two
            // rows, and the 520 used by sobreFondo gives all six.
            if (y + 40 > height()) break;
            p.setBrush(t.tarjeta.fondo);
            p.drawRoundedRect(QRectF(16, y, width() - 32, 44), 12, 12);
            p.setBrush(c);
            // The upper bar takes a third of the width up to 220 px, a limit reached at 660 px.
            // The lower one takes a fifth up to 140 px, reached at 700 px.
            p.drawRoundedRect(QRectF(28, y + 12, qMin(220, width() / 3), 8), 4, 4);
            p.drawRoundedRect(QRectF(28, y + 26, qMin(140, width() / 5), 6), 3, 3);
        }
    }
};

// Prepares a frame for each notice and badge without creating the notices themselves. What each
// one should show travels in the frame's properties, and the object name tells mostrarAvisos which
// kind it is.
QWidget* galeriaAvisos() {
    QList<QWidget*> marcos;
    struct Ejemplo {
        QString titulo;
        QString mensaje;
        bool arriba;
    };
    // The title does more than appear as text: mostrarAvisos derives the notice type and its
    // colour from it, so changing a title here can change the look of the sample.
    const QList<Ejemplo> ejemplos{
        {QStringLiteral("Clientes"), QStringLiteral("Se cargaron 128 clientes de la sucursal Centro."), true},
        {QStringLiteral("Venta guardada"), QStringLiteral("La venta F-10482 quedó registrada."), true},
        {QStringLiteral("Sin permiso"), QStringLiteral("Tu usuario no puede cancelar ventas de otro día."),
         true},
        {QStringLiteral("Error al guardar"),
         QStringLiteral(
             "No se pudo conectar con el servidor. Revisa tu conexión a internet e inténtalo de nuevo; "
             "la venta se conservará en este equipo mientras tanto."),
         false},
    };
    auto* columna = new QWidget;
    auto* c = new QVBoxLayout(columna);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    c->addWidget(etiquetaKit(QStringLiteral("Avisos e insignias"), "titularPequeno"));
    // The column has no margins so the frames can reach both edges; the heading therefore carries
    // its own. Index 0 is the heading because nothing else has been added yet.
    c->itemAt(0)->widget()->setContentsMargins(20, 20, 20, 4);
    for (const auto& e : ejemplos) {
        // A provisional height, 150 for messages over 80 characters, which here is just the save
        // error, and 100 for the rest. mostrarAvisos replaces it with one measured from the
        // notice.
        auto* marco = new FondoMuestra(e.mensaje.size() > 80 ? 150 : 100);
        c->addWidget(marco);
        marcos << marco;
        marco->setProperty("titulo", e.titulo);
        marco->setProperty("mensaje", e.mensaje);
        marco->setProperty("arriba", e.arriba);
        marco->setObjectName(QStringLiteral("marcoAviso"));
    }
    for (const auto& [motor, prefijo] : {std::pair{"gemini", "SKU con"}, std::pair{"cfdi_xml", "Leído con"},
                                         std::pair{"heuristica", "SAT con"}}) {
        auto* marco = new FondoMuestra(64);
        marco->setObjectName(QStringLiteral("marcoInsignia"));
        marco->setProperty("motor", QString::fromLatin1(motor));
        // The prefix is read as UTF-8 because "Leído" has an accent; the engine names are plain
        // ASCII, so Latin-1 is enough for them.
        marco->setProperty("prefijo", QString::fromUtf8(prefijo));
        c->addWidget(marco);
    }
    c->addStretch(1);
    return columna;
}

// Second step of the notices capture: reads back the properties written by galeriaAvisos and
// creates the floating views. The property and object names must match in both functions; a
// missing property reads as an empty text or false, without an error.
void mostrarAvisos(QMainWindow& v) {
    for (auto* marco : v.findChildren<QWidget*>(QStringLiteral("marcoAviso"))) {
        const QString titulo = marco->property("titulo").toString();
        // The view is created before the frame gets its final height, because that height depends
        // on the card the view measures.
        auto* vista = new AppBannerVista(marco, titulo, marco->property("mensaje").toString(),
                                         AppBanner::tipoPorTitulo(titulo),
                                         AppBanner::colorDeTipo(AppBanner::tipoPorTitulo(titulo)), 60s,
                                         marco->property("arriba").toBool(), [] {});
        // Cada muestra deja ver su tarjeta entera (abajo queda a 80 px del borde).
        const int extra = marco->property("arriba").toBool() ? 24 : AppBannerVista::margenAbajo + 16;
        // The frame gets the card's height, the top margin and some extra room. For a top notice
        // the extra is 24 px; for a bottom one it is the bottom margin plus 16, so the card clears
        // the frame's upper edge too.
        marco->setMinimumHeight(vista->rectTarjetaEnReposo().height() + AppBannerVista::margenArriba + extra);
        // Qt does not show a child by itself when it is added to a parent that is already visible,
        // so show is called explicitly.
        vista->show();
    }
    for (auto* marco : v.findChildren<QWidget*>(QStringLiteral("marcoInsignia"))) {
        // The engine is passed twice: once translated by etiquetaMotorIa for reading, and once as
        // the raw key.
        auto* b = new AppIaMotorBadgeVista(marco, etiquetaMotorIa(marco->property("motor").toString()),
                                           marco->property("motor").toString(),
                                           marco->property("prefijo").toString(), 60000, [] {});
        b->show();
    }
}

QWidget* galeriaBotones() {
    auto* primario = new AppButtonPrimary(QStringLiteral("Guardar venta"), {}, QStringLiteral("guardar"));
    // Differs from the button above in the final true, which selects the busy state, so both
    // states can be compared in one card.
    auto* ocupado = new AppButtonPrimary(QStringLiteral("Guardando"), {}, QStringLiteral("guardando"), true);
    auto* secundario =
        new AppButtonSecondary(QStringLiteral("Agregar otro artículo"), {}, QStringLiteral("agregar"));
    auto* texto = new QPushButton(QStringLiteral("Cancelar"));
    texto->setProperty("tipo", QStringLiteral("texto"));
    auto* accion = new AppBarAccionPrincipal(QStringLiteral("add"), QStringLiteral("Nuevo cliente"), {},
                                             QStringLiteral("nuevoCliente"), 0);
    auto* chipA = new QPushButton(QStringLiteral("Todos"));
    auto* chipB = new QPushButton(QStringLiteral("Con saldo"));
    for (auto* ch : {chipA, chipB}) {
        ch->setProperty("tipo", QStringLiteral("chip"));
        // Must come before setChecked below: Qt ignores setChecked on a button that is not
        // checkable.
        ch->setCheckable(true);
    }
    chipA->setChecked(true);
    // Static because the button outlives this function and may keep referring to the property. As
    // a result, its value also carries over between calls in the same run.
    static QProperty<bool> ocultos{false};
    auto* iconos =
        fila({new BotonIcono(QStringLiteral("search"), QStringLiteral("Buscar"), QStringLiteral("buscar")),
              new BotonIcono(QStringLiteral("print"), QStringLiteral("Imprimir"), QStringLiteral("imprimir")),
              new AppBotonMostrarOcultos(ocultos, {}, true, false), chipA, chipB});
    // Widgets created inside these lists have no parent at first. They get one, and with it an
    // owner, when seccion, fila and pagina add them to their layouts.
    return pagina(QStringLiteral("Botones y contadores"),
                  QStringLiteral("Acciones principales, secundarias y de barra."),
                  {seccion(QStringLiteral("Principal y secundario"), {primario, ocupado, secundario}),
                   seccion(QStringLiteral("Barra y chips"), {fila({accion, texto}), iconos}),
                   seccion(QStringLiteral("Información y cantidad"),
                           {new AppInfoCard(QStringLiteral("Los precios ya incluyen IVA.")),
                            fila({new AppCounterField(2.5, {}, {}), new AppCounterField(12, {}, {})}),
                            new AppTextTitulo(QStringLiteral("Resumen del día"))})});
}

// Shows the standard field in its main variants: with help, as a search box, hidden, with an error
// and with several lines. The states are set by hand after construction, so no validation has to
// run.
QWidget* galeriaCampos() {
    auto* conError = campo(QStringLiteral("rfc"), QStringLiteral("RFC"), QStringLiteral("13 caracteres"),
                           [](auto& o) { o.filtro = new MayusculasTextInputFormatter; });
    // Nine characters, so the sample agrees with the message below, which asks for 12 or 13.
    // Change both together.
    conError->setTexto(QStringLiteral("XAXX01010"));
    conError->setError(QStringLiteral("El RFC debe tener 12 o 13 caracteres."));
    auto* nombre = campo(QStringLiteral("nombre"), QStringLiteral("Nombre del cliente"),
                         QStringLiteral("Como aparece en su INE"),
                         [](auto& o) { o.ayuda = QStringLiteral("Se usa en tickets y facturas."); });
    auto* buscar =
        campo(QStringLiteral("buscar"), {}, QStringLiteral("Buscar por alias, nombre o id"), [](auto& o) {
            o.iconoInicio = QStringLiteral("search");
            o.compacto = true;
        });
    auto* clave =
        campo(QStringLiteral("clave"), QStringLiteral("Contraseña"), {}, [](auto& o) { o.oculto = true; });
    // A hidden field needs some text; otherwise there would be nothing to mask in the capture.
    clave->setTexto(QStringLiteral("secreto"));
    auto* notas = campo(QStringLiteral("notas"), QStringLiteral("Notas"),
                        QStringLiteral("Instrucciones de entrega"), [](auto& o) { o.lineasMaximas = 4; });
    // The line break makes the text take two of the four lines allowed above.
    notas->setTexto(QStringLiteral("Entregar por la puerta lateral.\nLlamar antes de llegar."));
    auto* telefono = new CampoTelefonoConPais(PaisTelefonoCliente::mexico, {}, QStringLiteral("Teléfono"),
                                              QStringLiteral("10 dígitos"));
    // The text goes straight into the inner number field, as ten digits without a country prefix,
    // because the country is chosen separately in the constructor.
    telefono->campoNumero()->setText(QStringLiteral("5512345678"));
    auto* expandible = new AppTextFieldExpandible(QStringLiteral("observaciones"), 2);
    expandible->setPlaceholderText(QStringLiteral("Observaciones"));
    return pagina(QStringLiteral("Campos de texto"),
                  QStringLiteral("El campo estándar con etiqueta, pista, ayuda y error."),
                  {seccion(QStringLiteral("Una línea"), {nombre, buscar, clave}),
                   seccion(QStringLiteral("Validación"), {conError, telefono}),
                   seccion(QStringLiteral("Varias líneas"), {notas, expandible})});
}

QWidget* galeriaDatos() {
    auto* rfc = new ChipDatoCopiable({QStringLiteral("RFC"), QStringLiteral("XAXX010101000"),
                                      QStringLiteral("XAXX010101000"), QStringLiteral("badge"), std::nullopt,
                                      false, QStringLiteral("chipRfc")});
    // The chip receives the amount twice, plain as 1250.50 and formatted as $1,250.50. The RFC
    // chip above passes the same text in both places because it needs no format.
    auto* total = new ChipDatoCopiable({QStringLiteral("Saldo"), QStringLiteral("1250.50"),
                                        QStringLiteral("$1,250.50"), QStringLiteral("account_balance_wallet"),
                                        QColor(0x3D, 0xDC, 0x84), true, QStringLiteral("chipSaldo")});
    auto* metas =
        fila({new MetaChip(QStringLiteral("sell"), QStringLiteral("ID 1042"), false),
              new MetaChip(QStringLiteral("receipt"), QStringLiteral("Ferretería La Paz SA de CV"), true)},
             6);
    // The searched text occurs inside "Mariana" and, ignoring case, at the start of "Anaya", so
    // one name gives both a match in the middle of a word and one at its beginning.
    auto* resaltado = textoResaltadoBusqueda(QStringLiteral("ana"), nullptr, std::nullopt, std::nullopt, 2,
                                             QStringLiteral("Mariana Anaya Contreras"));
    auto* saludo =
        etiquetaKit(saludoSegunHora(QDateTime(QDate(2026, 12, 15), QTime(18, 30)), QStringLiteral("Mariana")),
                    "tituloGrande");
    auto* copiable = new TextoCopiable(QStringLiteral("Folio F-10482"), QStringLiteral("Folio"),
                                       QStringLiteral("F-10482"), QStringLiteral("folio"));
    // The figures agree with each other: 128 clients at 20 per page need 7 pages (6.4 rounded up).
    // Page 3 is neither the first nor the last, so both directions are enabled.
    AppBarraPaginacion::Datos datos;
    datos.pagina = 3;
    datos.paginas = 7;
    datos.puedeAnterior = true;
    datos.puedeSiguiente = true;
    datos.tamanos = {20, 40, 60, 100};
    datos.tamano = 20;
    datos.extra = QStringLiteral("128 clientes");
    auto* skeleton = new ArticuloListaSkeleton(3, 72);
    return pagina(QStringLiteral("Datos y listas"),
                  QStringLiteral("Chips copiables, búsqueda resaltada y paginación."),
                  {seccion(QStringLiteral("Chips"), {rfc, total, metas}),
                   seccion(QStringLiteral("Textos"), {saludo, resaltado, copiable}),
                   seccion(QStringLiteral("Listas"), {new AppBarraPaginacion(datos), skeleton})});
}

// A sample form for the body of galeriaPagina. Unlike seccion it sets no fixed width, so whatever
// holds the card decides how wide it is.
QWidget* formularioMuestra() {
    auto* t = new QFrame;
    t->setProperty("tarjeta", true);
    auto* c = new QVBoxLayout(t);
    c->setContentsMargins(20, 20, 20, 20);
    c->setSpacing(14);
    c->addWidget(new AppTextTitulo(QStringLiteral("Impresora de tickets")));
    c->addWidget(
        campo(QStringLiteral("impresora"), QStringLiteral("Nombre"), QStringLiteral("EPSON TM-T20")));
    c->addWidget(campo(QStringLiteral("ancho"), QStringLiteral("Ancho del papel"), QStringLiteral("80 mm")));
    c->addWidget(
        new AppInfoCard(QStringLiteral("La prueba de impresión usa el formato del ticket de venta.")));
    c->addWidget(new AppButtonPrimary(QStringLiteral("Guardar"), {}, QStringLiteral("guardarImpresora")));
    c->addStretch(1);
    return t;
}

// Puts together a whole screen: title bar, divider and body. The outer column has no margins or
// spacing, so the bar and the line run from edge to edge and touch.
QWidget* galeriaPagina() {
    auto* p = new QWidget;
    auto* c = new QVBoxLayout(p);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    // The options are completed before the bar is built, since they are handed over in its
    // constructor.
    AppTituloAppbar::Opciones op;
    op.acciones = {
        new BotonIcono(QStringLiteral("help_outline"), QStringLiteral("Ayuda"), QStringLiteral("ayuda")),
        new AppBarAccionPrincipal(QStringLiteral("print"), QStringLiteral("Probar impresión"), {},
                                  QStringLiteral("probar"))};
    op.botonInicial =
        new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Atrás"), QStringLiteral("volver"));
    c->addWidget(new AppTituloAppbar(QStringLiteral("Impresoras"), op));
    auto* linea = new QFrame;
    linea->setProperty("divisor", true);
    c->addWidget(linea);
    // The stretch factor of 1 gives the body all the height left under the bar and the divider.
    c->addWidget(
        new AppResponsivePageBody(QStringLiteral("Impresoras"),
                                  QStringLiteral("Elige dónde se imprimen los tickets, las etiquetas y los "
                                                 "documentos de cada caja."),
                                  formularioMuestra()),
        1);
    return p;
}

// One menu entry for galeriaModulo: an icon, two texts and an arrow. The title is also passed to
// both icon buttons, so they are named after the entry they belong to.
QWidget* entradaMenu(const QString& icono, const QString& titulo, const QString& detalle) {
    auto* t = new QFrame;
    t->setProperty("tarjeta", true);
    auto* f = new QHBoxLayout(t);
    f->setContentsMargins(14, 12, 10, 12);
    f->setSpacing(12);
    auto* i = new BotonIcono(icono, titulo, QStringLiteral("icono"), nullptr, 22);
    // The colour is read once, when the entry is built. FondoMuestra, in contrast, asks the theme
    // again on each paint.
    i->setColorIcono(AppTheme::actual().colores.primary);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(etiquetaKit(titulo, "etiquetaGrande"));
    textos->addWidget(etiquetaKit(detalle, "cuerpoPequeno"));
    f->addWidget(i);
    // The texts take the spare width, which pushes the arrow to the right edge whatever the length
    // of the title.
    f->addLayout(textos, 1);
    f->addWidget(new BotonIcono(QStringLiteral("chevron_right"), titulo, QStringLiteral("abrir")));
    return t;
}

// The scaffold's data is filled by position, so the order matters: two titles, the description,
// the menu entries, the bar actions and the leading button.
QWidget* galeriaModulo() {
    return new AppModuloResponsiveScaffold(
        {QStringLiteral("Artículos"),
         QStringLiteral("Catálogo de artículos"),
         QStringLiteral("Administra tus artículos, sus departamentos, etiquetas y kits."),
         {entradaMenu(QStringLiteral("inventory_2"), QStringLiteral("Artículos"),
                      QStringLiteral("Alta, precios y fotos")),
          entradaMenu(QStringLiteral("category"), QStringLiteral("Departamentos"),
                      QStringLiteral("Agrupa tu catálogo")),
          entradaMenu(QStringLiteral("sell"), QStringLiteral("Etiquetas"),
                      QStringLiteral("Filtros de la lista")),
          entradaMenu(QStringLiteral("widgets"), QStringLiteral("Kits"),
                      QStringLiteral("Paquetes de artículos"))},
         {new AppBarAccionPrincipal(QStringLiteral("add"), QStringLiteral("Nuevo artículo"), {},
                                    QStringLiteral("nuevo"))},
         new BotonIcono(QStringLiteral("home"), QStringLiteral("Inicio"), QStringLiteral("inicio"))});
}

QWidget* galeriaConfirmacion() {
    ConfirmacionDialogo::Opciones op;
    // The colour has to be set before cuerpo is called below, because the dialog body is built
    // from these options.
    op.colorConfirmar = QColor(0xDC, 0x26, 0x26);
    // From here on this local variable hides the function pagina, which cannot be called by its
    // plain name in the rest of this function.
    auto* pagina =
        new PaginaModal(nullptr, QStringLiteral("Cancelar venta"),
                        ConfirmacionDialogo::cuerpo(QStringLiteral("¿Cancelar la venta F-10482? Se devolverá "
                                                                   "el inventario y no se podrá deshacer."),
                                                    QStringLiteral("Cancelar venta"), op),
                        {}, {});
    // Takes away the window type, so the modal page can be placed inside the gallery as an
    // ordinary child instead of opening as a separate window.
    pagina->setWindowFlags(Qt::Widget);
    return pagina;
}

// Lo que flota (progreso, selector de hora) sobre un trozo de pantalla.
QWidget* sobreFondo(QWidget* capa) {
    auto* fondo = new FondoMuestra(520);
    auto* l = new QVBoxLayout(fondo);
    l->setContentsMargins(0, 0, 0, 0);
    // As the single item in a layout without margins, the layer covers the whole background.
    l->addWidget(capa);
    return fondo;
}

// Darkens whatever lies behind it and centres the time panel on top. It paints no opaque
// background, so the rows of FondoMuestra remain visible through it.
class VeloSelector : public QWidget {
public:
    VeloSelector() {
        auto* l = new QVBoxLayout(this);
        // This stretch and the equal one below share the spare height, which centres the panel
        // vertically. The horizontal alignment keeps it at its own width instead of filling the
        // row.
        l->addStretch(1);
        l->addWidget(new PanelSelectorHora(QStringLiteral("Hora de entrega"), QTime(16, 45)), 0,
                     Qt::AlignHCenter);
        l->addStretch(1);
    }

protected:
    // Black at an opacity of 138 out of 255, about 54 %. The temporary painter ends with this
    // statement, before Qt needs the widget back.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 138)); }
};

QWidget* galeriaProgreso() {
    auto* capa = new CapaProgreso(true);
    // The percentage in the text and the value below are set separately, so both have to be
    // changed to keep them in agreement.
    capa->ponerTexto(QStringLiteral("Cargando trayecto del día…\n45 %"));
    capa->ponerValor(45);
    return sobreFondo(capa);
}

} // namespace

// The one capture here with a second function, because its notices are created on a finished
// window. The time selector uses a lambda since sobreFondo needs an argument.
NUVRA_CAPTURA(kitAvisos, {QStringLiteral("kit-avisos"), galeriaAvisos, mostrarAvisos, 0, {}, true})
NUVRA_CAPTURA(kitBotones, {QStringLiteral("kit-botones"), galeriaBotones, {}, 0})
NUVRA_CAPTURA(kitCampos, {QStringLiteral("kit-campos"), galeriaCampos, {}, 0})
NUVRA_CAPTURA(kitDatos, {QStringLiteral("kit-datos"), galeriaDatos, {}, 0})
NUVRA_CAPTURA(kitPagina, {QStringLiteral("kit-pagina"), galeriaPagina, {}, 640})
NUVRA_CAPTURA(kitModulo, {QStringLiteral("kit-modulo"), galeriaModulo, {}, 640})
NUVRA_CAPTURA(kitConfirmacion, {QStringLiteral("kit-confirmacion"), galeriaConfirmacion, {}, 520})
NUVRA_CAPTURA(kitProgreso, {QStringLiteral("kit-progreso"), galeriaProgreso, {}, 520})
NUVRA_CAPTURA(kitSelectorHora,
              {QStringLiteral("kit-selector-hora"), [] { return sobreFondo(new VeloSelector); }, {}, 520})
