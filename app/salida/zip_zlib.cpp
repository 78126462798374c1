// El ZIP de una factura armado con zlib, donde QuaZip no está (Windows): entradas comprimidas
// con deflate, nombres en UTF-8 (bit 11) y el directorio central al final, sin ZIP64.
#include "salida/motores_salida.h"

#include <QDateTime>
#include <QtEndian>
#include <limits>
#include <zlib.h>

namespace nuvra::salida {

namespace {

void u16(QByteArray& b, quint32 v) {
    const quint16 le = qToLittleEndian(quint16(v));
    b.append(reinterpret_cast<const char*>(&le), 2);
}

void u32(QByteArray& b, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&le), 4);
}

// Deflate crudo (sin cabecera de zlib), como lo pide el método 8 del formato.
bool desinflar(const QByteArray& datos, QByteArray& salida) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    salida.resize(qsizetype(deflateBound(&z, uLong(datos.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = uInt(datos.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = uInt(salida.size());
    const int r = deflate(&z, Z_FINISH);
    salida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

// Hora y fecha de MS-DOS, en la hora local, como las escribe cualquier archivador.
std::pair<quint32, quint32> horaDos(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    const quint32 hora = quint32(h.hour() << 11 | h.minute() << 5 | h.second() / 2);
    const quint32 fecha = quint32(std::max(d.year() - 1980, 0) << 9 | d.month() << 5 | d.day());
    return {hora, fecha};
}

} // namespace

QByteArray empaquetarZipZlib(const QList<std::pair<QString, QByteArray>>& entradas) {
    constexpr quint32 kMaximo = std::numeric_limits<quint32>::max();
    constexpr quint32 kUtf8 = 1u << 11;
    constexpr quint32 kDeflate = 8;
    // Hecho en Unix (3) con la versión 2.0 del formato: así los permisos van en los atributos.
    constexpr quint32 kHechoPor = 3u << 8 | 20;
    constexpr quint32 kPermisos = 0100644u << 16;
    const auto [hora, fecha] = horaDos(QDateTime::currentDateTime());

    QByteArray zip;
    QByteArray central;
    for (const auto& [nombre, datos] : entradas) {
        const QByteArray nombreUtf8 = nombre.toUtf8();
        QByteArray comprimido;
        if (nombreUtf8.isEmpty() || nombreUtf8.size() > 0xffff || quint64(datos.size()) >= kMaximo ||
            !desinflar(datos, comprimido))
            return {};
        const quint32 crc =
            quint32(crc32_z(0, reinterpret_cast<const Bytef*>(datos.constData()), z_size_t(datos.size())));
        const quint64 desplazamiento = quint64(zip.size());
        if (desplazamiento + quint64(comprimido.size()) >= kMaximo) return {};

        u32(zip, 0x04034b50);
        u16(zip, 20);
        u16(zip, kUtf8);
        u16(zip, kDeflate);
        u16(zip, hora);
        u16(zip, fecha);
        u32(zip, crc);
        u32(zip, quint32(comprimido.size()));
        u32(zip, quint32(datos.size()));
        u16(zip, quint32(nombreUtf8.size()));
        u16(zip, 0);
        zip += nombreUtf8;
        zip += comprimido;

        u32(central, 0x02014b50);
        u16(central, kHechoPor);
        u16(central, 20);
        u16(central, kUtf8);
        u16(central, kDeflate);
        u16(central, hora);
        u16(central, fecha);
        u32(central, crc);
        u32(central, quint32(comprimido.size()));
        u32(central, quint32(datos.size()));
        u16(central, quint32(nombreUtf8.size()));
        u16(central, 0); // campo extra
        u16(central, 0); // comentario
        u16(central, 0); // disco
        u16(central, 0); // atributos internos
        u32(central, kPermisos);
        u32(central, quint32(desplazamiento));
        central += nombreUtf8;
    }
    if (entradas.size() > 0xffff || quint64(zip.size()) + quint64(central.size()) >= kMaximo) return {};
    const quint32 inicioCentral = quint32(zip.size());
    zip += central;
    u32(zip, 0x06054b50);
    u16(zip, 0);
    u16(zip, 0);
    u16(zip, quint32(entradas.size()));
    u16(zip, quint32(entradas.size()));
    u32(zip, quint32(central.size()));
    u32(zip, inicioCentral);
    u16(zip, 0);
    return zip;
}

} // namespace nuvra::salida
