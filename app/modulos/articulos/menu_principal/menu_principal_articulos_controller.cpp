/*
 * Decides which entries the articles menu shows for a set of capabilities, opens them, and runs
 * the inventory PDF from its questions to the finished report. That download asks for order mode,
 * column, direction and report columns in turn, and stops at the first dialog closed without an
 * answer. The last custom order and the chosen columns live in the preferences store, from where
 * the next download offers them again. The order questions return indices, which are turned into
 * values through lists kept in the same order as the rows.
 */
#include "modulos/articulos/menu_principal/menu_principal_articulos_controller.h"

#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/articulos_navigation.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/menu_principal/dialogos_inventario_pdf.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

const QString kOrigenMenuArticulos = QStringLiteral("MenuPrincipalArticulos");

// Fills the fields that all entries share. The action and the highlight keep the defaults of the
// struct, so an entry that doesn't simply navigate sets them afterwards.
EntradaMenuArticulos entradaMenuArticulos(const char* nombre, QString titulo, QString descripcion,
                                          const char* ruta, const char* icono, QVariantMap argumentos = {}) {
    EntradaMenuArticulos e;
    e.nombre = QString::fromLatin1(nombre);
    e.titulo = std::move(titulo);
    e.descripcion = std::move(descripcion);
    e.ruta = QString::fromLatin1(ruta);
    e.icono = QString::fromLatin1(icono);
    e.argumentos = std::move(argumentos);
    return e;
}

// The order of this array is the order of the rows in the column dialog, and the chosen index is
// read back through it: index 3 is costo. It also bounds which stored column names are recognised
// when loading, so a new column must be added here.
constexpr OrdenInventarioColumna kColumnasOrden[] = {
    OrdenInventarioColumna::sku,   OrdenInventarioColumna::descripcion, OrdenInventarioColumna::departamento,
    OrdenInventarioColumna::costo, OrdenInventarioColumna::precio,      OrdenInventarioColumna::stock};
// Must keep the order of the rows in preguntarDireccionOrdenInventario, where 0 is ascending and 1
// is descending.
constexpr OrdenInventarioDireccion kDireccionesOrden[] = {OrdenInventarioDireccion::ascendente,
                                                          OrdenInventarioDireccion::descendente};

QString tituloDireccionOrden(OrdenInventarioDireccion d) {
    return d == OrdenInventarioDireccion::descendente ? QStringLiteral("Descendente") : QStringLiteral("Ascendente");
}

// Un orden estricto de los números: los NaN van al final y empatan entre ellos.
bool menorNumeroOrden(double a, double b) {
    // Testing a first makes two NaN compare false both ways, which counts as a tie. With a plain a
    // < b, NaN would tie with both 1 and 2 while 1 and 2 differ, and std::sort requires ties to be
    // consistent.
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

// Por unidades de código (UTF-16), sin colación: lo acentuado queda después de la z.
bool menorTextoOrden(const QString& a, const QString& b) {
    return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
}

} // namespace

// Sets the default way of opening a route: through the current navigator, or nothing when there is
// none. An empty argument map is sent as a null QVariant, so the destination can tell "no
// arguments" from a map. Being a member, alAbrirRuta can be replaced to handle routes elsewhere.
MenuPrincipalArticulosController::MenuPrincipalArticulosController()
    : alAbrirRuta([](QString ruta, QVariantMap argumentos) {
        if (auto* nav = Navegador::actual())
            nav->irA(ruta, argumentos.isEmpty() ? QVariant() : QVariant(argumentos));
    }) {}

// Builds the list from scratch out of the capabilities, in the order in which it will be shown.
// Each group has its own condition: someone whose only capability is "acc.articulos.eliminar", and
// who can't add articles, gets just the delete entry.
QList<EntradaMenuArticulos> MenuPrincipalArticulosController::entradas(const AppCapacidades& cap) {
    const auto tiene = [&](const char* codigo) { return cap.tiene(QString::fromLatin1(codigo)); };
    const bool agregar = cap.puedeAgregarArticulo();
    const bool menu = tiene("pag.articulos.menu");
    QList<EntradaMenuArticulos> r;
    // Any one of the three is enough, so whoever can add articles also sees the list, even without
    // the listing capability.
    if (tiene("pag.articulos.listar") || agregar || menu) {
        auto e = entradaMenuArticulos(
            "entradaVerArticulos", QStringLiteral("Ver Artículos Guardados"),
            QStringLiteral("Mostrará una lista de todos los artículos que tenemos en el sistema"), "",
            "breakfast_dining");
        e.resaltado = true;
        // The route of this entry is empty because abrir chooses by action and doesn't read it
        // here.
        e.accion = EntradaMenuArticulos::Accion::verArticulosGuardados;
        r << e;
    }
    if (agregar) {
        r << entradaMenuArticulos("entradaAgregarArticulo", QStringLiteral("Agregar Artículo"),
                                  QStringLiteral("Aquí agregarás nuevos artículos a tu negocio."),
                                  "/agregar-articulo", "breakfast_dining");
        // Editing and deleting go to the same route; the "modo" argument is what tells them apart,
        // so it can't be dropped from either.
        r << entradaMenuArticulos("entradaEditarArticulo", QStringLiteral("Editar Artículo"),
                                  QStringLiteral("Aquí podrás actualizar tu artículo."), "/listar-articulos",
                                  "edit_note", {{QStringLiteral("modo"), QStringLiteral("editar")}});
    }
    if (tiene("acc.articulos.eliminar"))
        r << entradaMenuArticulos("entradaEliminarArticulo", QStringLiteral("Eliminar Artículo"),
                                  QStringLiteral("Para eliminar artículos que ya no usamos."),
                                  "/listar-articulos", "delete_sweep",
                                  {{QStringLiteral("modo"), QStringLiteral("eliminar")}});
    if (tiene("pag.articulos.departamentos"))
        r << entradaMenuArticulos("entradaDepartamentos", QStringLiteral("Departamentos"),
                                  QStringLiteral("Crear y administrar departamentos para tus artículos."),
                                  "/departamentos-articulos", "apartment");
    // Everything below depends on the general menu capability. An entry added after this line is
    // hidden from those who lack it, and one with its own separate condition belongs above.
    if (!menu) return r;
    r << entradaMenuArticulos("entradaEtiquetas", QStringLiteral("Etiquetas"),
                              QStringLiteral("Marcas, resoluciones y filtros rápidos para tus productos."),
                              "/etiquetas-articulos", "sell");
    r << entradaMenuArticulos("entradaCompatibilidad", QStringLiteral("Compatibilidad"),
                              QStringLiteral("Organiza en pestañas los productos que ya son compatibles."),
                              "/compatibilidad-articulos", "hub");
    r << entradaMenuArticulos("entradaPrecargas", QStringLiteral("Precargas"),
                              QStringLiteral("Kits con artículos, precios y nombres para Crear venta."),
                              "/precargas-ventas", "playlist_add_check");
    r << entradaMenuArticulos("entradaKits", QStringLiteral("Kits"),
                              QStringLiteral("Paquetes con SKU y SAT propios; una sola línea en cotización."),
                              "/kits-ventas", "inventory_2");
    r << entradaMenuArticulos("entradaIngresarMercancia", QStringLiteral("Ingresar mercancía"),
                              QStringLiteral("Registrar entradas de inventario por proveedor y sumar stock."),
                              "/ingreso-mercancia", "inventory_2");
    // Needs its own capability on top of the menu one already required.
    if (tiene("campo.articulos.url_web"))
        r << entradaMenuArticulos(
            "entradaLinksPorRevisar", QStringLiteral("Links por revisar"),
            QStringLiteral("Links de productos que ya no existen o cambiaron de precio, nombre "
                           "o disponibilidad."),
            "/articulos-links", "link_off");
    r << entradaMenuArticulos("entradaSaldos", QStringLiteral("Saldos / reinversión"),
                              QStringLiteral("Panel de saldos del negocio y lista de compra CRECER/REPONER."),
                              "/panel-saldos-negocio", "savings");
    auto pdf =
        entradaMenuArticulos("entradaInventarioPdf", QStringLiteral("Descargar inventario en PDF"),
                             QStringLiteral("Orden, columnas del reporte y descarga con encabezado y pie de "
                                            "página."),
                             "", "picture_as_pdf");
    // Replaces the default action, so the entry starts the download; its empty route is not used.
    pdf.accion = EntradaMenuArticulos::Accion::inventarioPdf;
    r << pdf;
    return r;
}

// The text shown to the user, both as a row title and in the summary of the remembered order.
QString MenuPrincipalArticulosController::tituloColumnaOrden(OrdenInventarioColumna c) {
    switch (c) {
    case OrdenInventarioColumna::sku:
        return QStringLiteral("SKU");
    case OrdenInventarioColumna::descripcion:
        return QStringLiteral(u"Descripción");
    case OrdenInventarioColumna::departamento:
        return QStringLiteral("Departamento");
    case OrdenInventarioColumna::costo:
        return QStringLiteral("Costo");
    case OrdenInventarioColumna::precio:
        return QStringLiteral("Precio");
    case OrdenInventarioColumna::stock:
        return QStringLiteral("Stock");
    }
    // Reached only with a value outside the enumerators; the switch has no default, which lets the
    // compiler warn when a new one is left out.
    return {};
}

// The stable key of a column: it is what gets written to the preferences and what the row object
// names are made from. Changing one of these texts makes an order already saved under the old text
// unreadable, and cargarOrdenPersonalizada then returns nullopt.
QString MenuPrincipalArticulosController::nombreColumnaOrden(OrdenInventarioColumna c) {
    switch (c) {
    case OrdenInventarioColumna::sku:
        return QStringLiteral("sku");
    case OrdenInventarioColumna::descripcion:
        return QStringLiteral("descripcion");
    case OrdenInventarioColumna::departamento:
        return QStringLiteral("departamento");
    case OrdenInventarioColumna::costo:
        return QStringLiteral("costo");
    case OrdenInventarioColumna::precio:
        return QStringLiteral("precio");
    case OrdenInventarioColumna::stock:
        return QStringLiteral("stock");
    }
    return {};
}

// Also a stored key, kept in lower case and apart from the visible title. Any value other than
// descendente is written as "ascendente".
QString MenuPrincipalArticulosController::nombreDireccionOrden(OrdenInventarioDireccion d) {
    return d == OrdenInventarioDireccion::descendente ? QStringLiteral("descendente") : QStringLiteral("ascendente");
}

// Turns the two stored texts back into enum values by comparing them with the names of the known
// ones. A stored "costo" and "descendente" give that pair. If either key is missing or its text is
// not an exact match, the whole order counts as not remembered, so half an order is never
// returned.
std::optional<OrdenInventarioPersonalizado> MenuPrincipalArticulosController::cargarOrdenPersonalizada() {
    const AlmacenPreferencias& prefs = AlmacenPreferencias::actual();
    const std::optional<QString> columna = prefs.texto(kClaveOrdenColumna);
    const std::optional<QString> direccion = prefs.texto(kClaveOrdenDireccion);
    if (!columna || !direccion) return std::nullopt;
    OrdenInventarioPersonalizado r;
    const auto c = std::find_if(std::begin(kColumnasOrden), std::end(kColumnasOrden),
                                [&](OrdenInventarioColumna v) { return nombreColumnaOrden(v) == *columna; });
    const auto d = std::find_if(std::begin(kDireccionesOrden), std::end(kDireccionesOrden),
                                [&](OrdenInventarioDireccion v) { return nombreDireccionOrden(v) == *direccion; });
    if (c == std::end(kColumnasOrden) || d == std::end(kDireccionesOrden)) return std::nullopt;
    r.columna = *c;
    r.direccion = *d;
    return r;
}

// Writes both keys, because the loader accepts them only as a pair.
void MenuPrincipalArticulosController::guardarOrdenPersonalizada(OrdenInventarioColumna columna,
                                                                 OrdenInventarioDireccion direccion) {
    AlmacenPreferencias& prefs = AlmacenPreferencias::actual();
    prefs.ponerTexto(kClaveOrdenColumna, nombreColumnaOrden(columna));
    prefs.ponerTexto(kClaveOrdenDireccion, nombreDireccionOrden(direccion));
}

// With the keys gone the loader finds no order, so the next mode dialog has neither the "Última
// personalizada" row nor the reset button.
void MenuPrincipalArticulosController::limpiarOrdenPersonalizada() {
    AlmacenPreferencias& prefs = AlmacenPreferencias::actual();
    prefs.quitar(kClaveOrdenColumna);
    prefs.quitar(kClaveOrdenDireccion);
}

// Falls back to the default columns when nothing is stored, when the text is blank, when it
// doesn't parse and when the JSON is not an object.
InventarioPdfColumnasOpciones MenuPrincipalArticulosController::cargarColumnasPdfInventario() {
    const std::optional<QString> texto = AlmacenPreferencias::actual().texto(kClaveColumnasPdf);
    if (!texto || texto->trimmed().isEmpty()) return InventarioPdfColumnasOpciones::porDefecto();
    // A failed parse becomes a null Json, which the next check rejects as not being an object, so
    // both cases share one way out.
    const Json j = json::parsear(*texto).value_or(Json());
    if (!j.is_object()) return InventarioPdfColumnasOpciones::porDefecto();
    return InventarioPdfColumnasOpciones::fromJson(j);
}

// Stores the whole set as one JSON text under a single key, in the form that
// cargarColumnasPdfInventario parses.
void MenuPrincipalArticulosController::guardarColumnasPdfInventario(const InventarioPdfColumnasOpciones& opciones) {
    AlmacenPreferencias::actual().ponerTexto(kClaveColumnasPdf, QString::fromStdString(opciones.toJson().dump()));
}

QCoro::Task<std::optional<ModoOrdenInventario>>
MenuPrincipalArticulosController::preguntarModoOrdenInventario(std::optional<OrdenInventarioPersonalizado> p) {
    // opciones and modos grow in step, since the dialog returns only a position. Without a
    // remembered order the rows are predeterminado and personalizado, so index 1 means
    // personalizado; with one, index 1 is ultimaPersonalizada and personalizado moves to 2. A row
    // added to one list needs its pair in the other.
    QList<OpcionDialogoInventario> opciones{
        {QStringLiteral("modoPredeterminado"), QStringLiteral("Predeterminado"), QStringLiteral("SKU ascendente")}};
    QList<ModoOrdenInventario> modos{ModoOrdenInventario::predeterminado};
    if (p) {
        opciones << OpcionDialogoInventario{QStringLiteral("modoUltimaPersonalizada"),
                                            QStringLiteral(u"Última personalizada"),
                                            tituloColumnaOrden(p->columna) + QStringLiteral(" - ") +
                                                tituloDireccionOrden(p->direccion)};
        modos << ModoOrdenInventario::ultimaPersonalizada;
    }
    opciones << OpcionDialogoInventario{QStringLiteral("modoPersonalizado"), QStringLiteral("Personalizado"),
                                        QStringLiteral(u"Elegir columna y dirección")};
    modos << ModoOrdenInventario::personalizado;
    // Stays empty when there is no remembered order, and an empty function makes the dialog leave
    // out its reset button.
    std::function<void()> restablecer;
    if (p)
        restablecer = [] {
            limpiarOrdenPersonalizada();
            AppSnackbar::banner(QStringLiteral("Inventario"), QStringLiteral("Orden personalizada restablecida"));
        };
    auto tarea =
        dialogoListaInventario(QStringLiteral("dialogoModoOrdenInventario"),
                               QStringLiteral("Orden para inventario"), opciones, std::move(restablecer));
    const std::optional<int> i = co_await std::move(tarea);
    // Covers both closing without a choice and an index outside the list. Resetting arrives here
    // as nullopt too, so it ends the question instead of choosing a mode.
    if (!i || *i < 0 || *i >= modos.size()) co_return std::nullopt;
    co_return modos[*i];
}

// Creates one row per element of kColumnasOrden, in that order, so the index that comes back can
// be used directly on the array.
QCoro::Task<std::optional<OrdenInventarioColumna>> MenuPrincipalArticulosController::preguntarColumnaOrdenInventario() {
    QList<OpcionDialogoInventario> opciones;
    for (OrdenInventarioColumna c : kColumnasOrden) {
        QString nombre = nombreColumnaOrden(c);
        // Only shapes the object name: "sku" becomes "Sku" and the row is called "ordenPorSku".
        // Accessing position 0 relies on nombreColumnaOrden returning a non-empty text for every
        // column in the array.
        nombre[0] = nombre[0].toUpper();
        opciones << OpcionDialogoInventario{QStringLiteral("ordenPor") + nombre, tituloColumnaOrden(c), QString()};
    }
    auto tarea = dialogoListaInventario(QStringLiteral("dialogoColumnaOrdenInventario"),
                                        QStringLiteral("Ordenar inventario por"), opciones);
    const std::optional<int> i = co_await std::move(tarea);
    if (!i || *i < 0 || *i >= int(std::size(kColumnasOrden))) co_return std::nullopt;
    co_return kColumnasOrden[*i];
}

// The rows are written by hand rather than generated, so their order has to match
// kDireccionesOrden for the index to give the right direction.
QCoro::Task<std::optional<OrdenInventarioDireccion>>
MenuPrincipalArticulosController::preguntarDireccionOrdenInventario() {
    const QList<OpcionDialogoInventario> opciones{
        {QStringLiteral("ordenAscendente"), QStringLiteral("Ascendente"), QString()},
        {QStringLiteral("ordenDescendente"), QStringLiteral("Descendente"), QString()}};
    auto tarea = dialogoListaInventario(QStringLiteral("dialogoDireccionOrdenInventario"),
                                        QStringLiteral("Tipo de orden"), opciones);
    const std::optional<int> i = co_await std::move(tarea);
    if (!i || *i < 0 || *i >= int(std::size(kDireccionesOrden))) co_return std::nullopt;
    co_return kDireccionesOrden[*i];
}

// Passes the question on to the columns dialog. The parameter order differs: conCosto comes last
// here and second there, and as both flags are bool the compiler wouldn't notice them swapped.
QCoro::Task<std::optional<InventarioPdfColumnasOpciones>>
MenuPrincipalArticulosController::preguntarColumnasReporteInventario(bool conImagenes,
                                                                     InventarioPdfColumnasOpciones opciones,
                                                                     bool conCosto) {
    co_return co_await dialogoColumnasInventario(conImagenes, conCosto, opciones);
}

// Returns a sorted copy, ascending first and then reversed if asked. std::sort doesn't preserve
// the previous order of ties, so articles with equal keys may come out in any order among
// themselves.
QList<ArticuloListaItem> MenuPrincipalArticulosController::ordenarArticulos(QList<ArticuloListaItem> articulos,
                                                                            OrdenInventarioColumna columna,
                                                                            OrdenInventarioDireccion direccion) {
    // Sorts pairs of key and original position, then rebuilds the list from the positions, which
    // avoids moving whole articles while sorting. For "Beta" and "alfa" the pairs are ("beta", 0)
    // and ("alfa", 1); sorted, they give positions 1, 0, that is "alfa", "Beta". The articles keep
    // their own capitals.
    const auto porTexto = [&articulos](auto clave) {
        // La clave de cada uno se calcula una vez: en minúsculas antes de comparar.
        QList<std::pair<QString, qsizetype>> claves;
        claves.reserve(articulos.size());
        for (qsizetype i = 0; i < articulos.size(); ++i)
            claves.append({clave(articulos[i]).toLower(), i});
        std::sort(claves.begin(), claves.end(),
                  [](const auto& a, const auto& b) { return menorTextoOrden(a.first, b.first); });
        QList<ArticuloListaItem> r;
        r.reserve(articulos.size());
        for (const auto& c : claves)
            r.append(articulos[c.second]);
        return r;
    };
    // Takes a pointer to member so that cost, price and stock share one sort; it works on a copy
    // of the list.
    const auto porNumero = [&articulos](double ArticuloListaItem::* campo) {
        QList<ArticuloListaItem> r = articulos;
        std::sort(r.begin(), r.end(), [campo](const ArticuloListaItem& a, const ArticuloListaItem& b) {
            return menorNumeroOrden(a.*campo, b.*campo);
        });
        return r;
    };
    QList<ArticuloListaItem> r;
    switch (columna) {
    case OrdenInventarioColumna::sku:
        r = porTexto([](const ArticuloListaItem& a) { return a.sku; });
        break;
    case OrdenInventarioColumna::descripcion:
        r = porTexto([](const ArticuloListaItem& a) { return a.nombre; });
        break;
    case OrdenInventarioColumna::departamento:
        // An article without a department sorts as empty text, so it comes first in ascending
        // order and last in descending.
        r = porTexto([](const ArticuloListaItem& a) { return a.nombreDepartamento.value_or(QString()); });
        break;
    case OrdenInventarioColumna::costo:
        r = porNumero(&ArticuloListaItem::precioCompra);
        break;
    case OrdenInventarioColumna::precio:
        r = porNumero(&ArticuloListaItem::precioVenta);
        break;
    case OrdenInventarioColumna::stock:
        r = porNumero(&ArticuloListaItem::stock);
        break;
    }
    // Reverses the full result, so what was at the end goes to the front. Stocks 3, NaN, 1 sort as
    // 1, 3, NaN ascending and as NaN, 3, 1 descending.
    if (direccion == OrdenInventarioDireccion::descendente) std::reverse(r.begin(), r.end());
    return r;
}

// Runs the whole download: order, columns, then fetching, sorting and the report. Leaving any of
// the dialogs ends it before generandoPdf is raised, so there is no state to undo.
QCoro::Task<> MenuPrincipalArticulosController::descargarInventarioPdf() {
    if (generandoPdf.value()) co_return;
    const std::optional<OrdenInventarioPersonalizado> recordada = cargarOrdenPersonalizada();
    const std::optional<ModoOrdenInventario> modo = co_await preguntarModoOrdenInventario(recordada);
    if (!modo) co_return;
    // The default mode leaves this value as the struct creates it, so those defaults have to agree
    // with the "SKU ascendente" shown in the mode dialog.
    OrdenInventarioPersonalizado orden;
    if (*modo == ModoOrdenInventario::ultimaPersonalizada && recordada) orden = *recordada;
    if (*modo == ModoOrdenInventario::personalizado) {
        const std::optional<OrdenInventarioColumna> columna = co_await preguntarColumnaOrdenInventario();
        if (!columna) co_return;
        const std::optional<OrdenInventarioDireccion> direccion = co_await preguntarDireccionOrdenInventario();
        if (!direccion) co_return;
        orden = {*columna, *direccion};
        // Saved only with both answers in hand, so leaving the direction dialog keeps the earlier
        // order. It comes before the columns question, so the new order is remembered even if that
        // one is cancelled.
        guardarOrdenPersonalizada(*columna, *direccion);
    }

    // The settings service may not be registered; the report then goes without images.
    const auto* settings = buscarSiExiste<AppSettingsService>();
    const bool conImagenes = settings && settings->pdfConImagenesProductos.value();
    // Quien no ve el precio de compra no lo elige ni lo imprime; su casilla guardada queda igual.
    const bool conCosto = CapacidadesService::deSesion().verPrecioCompra();
    const std::optional<InventarioPdfColumnasOpciones> columnas =
        co_await preguntarColumnasReporteInventario(conImagenes, cargarColumnasPdfInventario(), conCosto);
    if (!columnas) co_return;
    // What is saved is the full answer of the dialog, not the trimmed copy made for the report
    // below.
    guardarColumnasPdfInventario(*columnas);
    // If the cost was stored as marked and conCosto is false, the preferences keep it true while
    // this copy goes to the report with it false. Swapping the two would lose the user's choice.
    const InventarioPdfColumnasOpciones paraReporte = conCosto ? *columnas : columnas->copyWith({.incluirCosto = false});

    // Pase lo que pase de aquí en adelante, la entrada vuelve a quedar libre.
    BanderaOcupado ocupado(generandoPdf);
    auto* api = &buscar<ApiArticuloService>();
    auto* pdf = &buscar<PdfInventarioArticulosService>();
    // The work is packed as a function that starts only when called. Everything it needs is
    // captured by value, and as those captures live in the lambda object rather than in the
    // coroutine frame, that object has to last until the task finishes.
    auto tarea = [api, pdf, orden, opciones = paraReporte]() -> QCoro::Task<> {
        auto tarea = api->obtenerArticulos(std::nullopt);
        QList<ArticuloListaItem> articulos = co_await std::move(tarea);
        // Sorting happens here, on the fetched list, so the report receives the articles already
        // in their final order.
        articulos = ordenarArticulos(std::move(articulos), orden.columna, orden.direccion);
        auto tarea2 = pdf->generarYAbrir(std::move(articulos), opciones);
        co_await std::move(tarea2);
    };
    // El indicador que no se cierra tocando fuera; el reporte le pone su mensaje mientras
    // arma el PDF.
    auto tarea2 = conOverlayCargaSimple(std::move(tarea), QString());
    // intentar hands back a failure as a value instead of letting it leave the coroutine, so the
    // log and the notice below can deal with it.
    const auto generado = co_await intentar(tarea2);
    if (!generado) {
        // The detail of the failure goes to the log, while the user's notice is asked to use its
        // fixed text.
        qWarning().noquote() << QStringLiteral("Inventario en PDF: ") +
                                    textoDeFallo(generado.fallo(), QString(), TextoDeFallo::propio);
        avisarFallo(generado, {.siNo = QStringLiteral("No se pudo generar el PDF del inventario"),
                               .texto = TextoDeFallo::fijo});
        co_return;
    }
    AppSnackbar::banner(QStringLiteral("Inventario"), QStringLiteral("PDF generado correctamente"));
}

void MenuPrincipalArticulosController::abrirVerArticulosGuardados() {
    ArticulosNavigation::abrirCatalogoProductos();
}

// The action decides, and the route counts only for navegar. The download is a coroutine and this
// method is not, so lanzar starts it and the method returns without waiting for the PDF.
void MenuPrincipalArticulosController::abrir(const EntradaMenuArticulos& e) {
    switch (e.accion) {
    case EntradaMenuArticulos::Accion::verArticulosGuardados:
        abrirVerArticulosGuardados();
        return;
    case EntradaMenuArticulos::Accion::inventarioPdf:
        lanzar(descargarInventarioPdf(), kOrigenMenuArticulos);
        return;
    case EntradaMenuArticulos::Accion::navegar:
        // An empty alAbrirRuta would throw when called, so in that case the entry does nothing.
        if (alAbrirRuta) alAbrirRuta(e.ruta, e.argumentos);
        return;
    }
}

// Asks the registry on each call instead of keeping a reference, so it gives whatever instance the
// registry holds at that moment.
ListarArticulosController& MenuPrincipalArticulosController::carritoController() {
    return buscar<ListarArticulosController>();
}

} // namespace nuvra
