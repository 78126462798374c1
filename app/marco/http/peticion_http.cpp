/*
 * Assembles requests and their bodies, and computes from them the final address and whether a
 * status counts as success. The static factories fill method, route and body, leaving the other
 * fields at their defaults. url() joins base and route, then appends the encoded query; it
 * recomputes this on each call, so changes to those fields show up in the next one.
 */
#include "marco/http/peticion_http.h"

namespace nuvra {

FormularioMultiparte& FormularioMultiparte::campo(const QString& nombre, const QString& valor) {
    campos_.append({nombre, valor});
    return *this;
}

FormularioMultiparte& FormularioMultiparte::archivo(const QString& campo, const QString& ruta,
                                                    const QString& nombreArchivo,
                                                    const QString& tipoContenido) {
    QString nombre = nombreArchivo;
    if (nombre.isEmpty()) {
        QString r = ruta;
        // Both separators count, on a copy: "C:\fotos\a.png" yields "a.png", while the stored
        // route keeps its backslashes.
        r.replace(QLatin1Char('\\'), QLatin1Char('/'));
        nombre = r.section(QLatin1Char('/'), -1);
    }
    archivos_.append({campo, nombre, tipoContenido, ruta, {}});
    return *this;
}

FormularioMultiparte& FormularioMultiparte::bytes(const QString& campo, const QByteArray& datos,
                                                  const QString& nombreArchivo,
                                                  const QString& tipoContenido) {
    // The empty route marks an entry whose content is already in memory.
    archivos_.append({campo, nombreArchivo, tipoContenido, {}, datos});
    return *this;
}

CuerpoHttp::CuerpoHttp(Json json) {
    // A null JSON leaves the variant in its monostate, so vacio() is true and esJson() false.
    if (!json.is_null()) valor_ = std::move(json);
}

CuerpoHttp::CuerpoHttp(FormularioMultiparte formulario)
    : valor_(std::move(formulario)) {}

CuerpoHttp CuerpoHttp::bytes(QByteArray datos, QString tipoContenido) {
    CuerpoHttp c;
    c.valor_ = Bytes{std::move(datos), std::move(tipoContenido)};
    return c;
}

CuerpoHttp CuerpoHttp::jsonEscrito(QByteArray datos) {
    return bytes(std::move(datos), tipoContenidoJson());
}

QString CuerpoHttp::tipoContenidoJson() {
    return QStringLiteral("application/json; charset=utf-8");
}

bool CuerpoHttp::esJsonEscrito() const {
    const Bytes* b = datos();
    // Compares the exact text, so bytes() given this same type also counts, and a different
    // spelling of it does not.
    return b && b->tipoContenido == tipoContenidoJson();
}

namespace detalle {
std::shared_ptr<CancelacionHttp>& cancelacionHttpDelAmbito() {
    // One slot for the whole process, not one per thread. It is returned by reference so that
    // conCancelacionHttp can swap its own value in and put the previous one back, which lets calls
    // nest.
    static std::shared_ptr<CancelacionHttp> actual;
    return actual;
}
} // namespace detalle

qint64 limiteRespuestaPorOmision(TipoRespuestaHttp tipo) {
    constexpr qint64 mb = 1024 * 1024;
    // 512 MiB is 536870912 bytes and 32 MiB is 33554432.
    return tipo == TipoRespuestaHttp::bytes ? 512 * mb : 32 * mb;
}

void CancelacionHttp::cancelar() {
    if (cancelada_) return;
    // Set before emitting: a slot that calls cancelar() again returns at once, and slots see
    // cancelada() as true. The signal therefore goes out at most once per object.
    cancelada_ = true;
    Q_EMIT alCancelar();
}

namespace {

bool esDireccionCompleta(const QString& ruta) {
    return ruta.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           ruta.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString unir(const QString& base, const QString& ruta) {
    if (base.isEmpty() || esDireccionCompleta(ruta)) return ruta;
    if (ruta.isEmpty()) return base;
    const bool barraBase = base.endsWith(QLatin1Char('/'));
    const bool barraRuta = ruta.startsWith(QLatin1Char('/'));
    if (barraBase && barraRuta) return base + ruta.mid(1);
    if (!barraBase && !barraRuta) return base + QLatin1Char('/') + ruta;
    return base + ruta;
}

// Codifica todo salvo los caracteres no reservados; en particular "+" y "&" viajan
// codificados y no se confunden con un espacio o un separador.
QString codificar(const QString& s) {
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

void agregarParametro(QStringList& partes, const QString& clave, const Json& valor) {
    if (valor.is_null()) return;
    if (valor.is_array()) {
        // Recursion repeats the key per element and drops nulls: ["a", null, "b"] under "id" adds
        // two parts, an empty list adds none, and nested lists flatten.
        for (const auto& v : valor)
            agregarParametro(partes, clave, v);
        return;
    }
    partes << codificar(clave) + QLatin1Char('=') + codificar(json::textoDe(valor));
}

} // namespace

QUrl PeticionHttp::url() const {
    QUrl u(unir(urlBase, ruta), QUrl::TolerantMode);
    if (consulta.is_object() && !consulta.empty()) {
        QStringList partes;
        for (auto it = consulta.begin(); it != consulta.end(); ++it) {
            agregarParametro(partes, QString::fromStdString(it.key()), it.value());
        }
        // With nothing but nulls or empty lists there are no parts, and a query already written in
        // the route stays untouched.
        if (!partes.isEmpty()) {
            const QString previa = u.query(QUrl::FullyEncoded);
            const QString nueva = partes.join(QLatin1Char('&'));
            // The parts are already percent-encoded, hence StrictMode. A route "/x?a=1" with the
            // part "b=2" ends as "a=1&b=2".
            u.setQuery(previa.isEmpty() ? nueva : previa + QLatin1Char('&') + nueva, QUrl::StrictMode);
        }
    }
    return u;
}

bool PeticionHttp::estadoAceptado(int estado) const {
    // The function replaces the 2xx rule entirely; if it accepts just 404, a 200 is no longer a
    // success.
    if (validarEstado) return validarEstado(estado);
    return estado >= 200 && estado < 300;
}

namespace {
PeticionHttp hacer(const char* metodo, const QString& ruta, CuerpoHttp cuerpo) {
    PeticionHttp p;
    p.metodo = QString::fromLatin1(metodo);
    p.ruta = ruta;
    p.cuerpo = std::move(cuerpo);
    return p;
}
} // namespace

PeticionHttp PeticionHttp::get(const QString& ruta, Json consulta) {
    PeticionHttp p = hacer("GET", ruta, {});
    // A null query becomes an empty object, the same as the default.
    p.consulta = consulta.is_null() ? Json::object() : std::move(consulta);
    return p;
}
PeticionHttp PeticionHttp::head(const QString& ruta) {
    return hacer("HEAD", ruta, {});
}
PeticionHttp PeticionHttp::post(const QString& ruta, CuerpoHttp cuerpo) {
    return hacer("POST", ruta, std::move(cuerpo));
}
PeticionHttp PeticionHttp::put(const QString& ruta, CuerpoHttp cuerpo) {
    return hacer("PUT", ruta, std::move(cuerpo));
}
PeticionHttp PeticionHttp::patch(const QString& ruta, CuerpoHttp cuerpo) {
    return hacer("PATCH", ruta, std::move(cuerpo));
}
PeticionHttp PeticionHttp::eliminar(const QString& ruta, CuerpoHttp cuerpo) {
    return hacer("DELETE", ruta, std::move(cuerpo));
}

} // namespace nuvra
